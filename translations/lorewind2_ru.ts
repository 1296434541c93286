<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>lw::BatchMessages</name>
    <message numerus="yes">
        <source>The name pattern &quot;%1&quot; needs {index} to tell %2 texts apart</source>
        <translation>
            <numerusform>Шаблону имён &quot;%1&quot; нужен {index}, чтобы различить %2 текст</numerusform>
            <numerusform>Шаблону имён &quot;%1&quot; нужен {index}, чтобы различить %2 текста</numerusform>
            <numerusform>Шаблону имён &quot;%1&quot; нужен {index}, чтобы различить %2 текстов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The dates of %1 texts from this start and step go beyond the year 9999</source>
        <translation>
            <numerusform>Даты %1 текста с этого начала и шага выходят за 9999 год</numerusform>
            <numerusform>Даты %1 текстов с этого начала и шага выходят за 9999 год</numerusform>
            <numerusform>Даты %1 текстов с этого начала и шага выходят за 9999 год</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Size: %1 bytes, characters: %2</source>
        <translation>
            <numerusform>Размер: %1 байт, знаков: %2</numerusform>
            <numerusform>Размер: %1 байта, знаков: %2</numerusform>
            <numerusform>Размер: %1 байт, знаков: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>lw::Dialogs</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>lw::SettingsText</name>
    <message>
        <source>&quot;%1&quot; cannot be read</source>
        <translation>«%1» не удаётся прочитать</translation>
    </message>
    <message>
        <source>the copy did not reach the disk</source>
        <translation>копию не удалось сбросить на диск</translation>
    </message>
    <message>
        <source>the home folder is unknown: set HOME or XDG_DATA_HOME</source>
        <translation>Домашняя папка неизвестна: задайте HOME или XDG_DATA_HOME</translation>
    </message>
    <message>
        <source>the data folder &quot;%1&quot; cannot be made: %2</source>
        <translation>Не удаётся создать папку данных «%1»: %2</translation>
    </message>
    <message>
        <source>the sample bases cannot be copied into &quot;%1/Data&quot;: %2</source>
        <translation>Не удаётся скопировать образцы баз в «%1/Data»: %2</translation>
    </message>
</context>
<context>
    <name>lw::TextText</name>
    <message>
        <source>no such file</source>
        <translation>нет такого файла</translation>
    </message>
    <message>
        <source>not a regular file (a folder, FIFO or device)</source>
        <translation>не обычный файл (папка, канал или устройство)</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>больше %1 МиБ</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>not valid UTF-8 or UTF-16 after its byte-order mark</source>
        <translation>текст после метки порядка байтов не в UTF-8 или UTF-16</translation>
    </message>
    <message>
        <source>a quote opened on line %1 never closes</source>
        <translation>кавычка, открытая в строке %1, не закрыта</translation>
    </message>
    <message>
        <source>no data rows after the column names</source>
        <translation>нет строк данных после имён столбцов</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>не указано имя файла</translation>
    </message>
    <message>
        <source>cannot look at the file</source>
        <translation>не удаётся получить сведения о файле</translation>
    </message>
    <message>
        <source>the symbolic link names no file</source>
        <translation>символьная ссылка указывает на несуществующий файл</translation>
    </message>
    <message>
        <source>cannot follow the symbolic link</source>
        <translation>не удаётся пройти по символьной ссылке</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>файл только для чтения</translation>
    </message>
    <message>
        <source>cannot open the file for writing</source>
        <translation>не удаётся открыть файл для записи</translation>
    </message>
    <message>
        <source>cannot read the old content</source>
        <translation>не удаётся прочитать прежнее содержимое</translation>
    </message>
    <message>
        <source>cannot make room for the new content</source>
        <translation>не удаётся выделить место для нового содержимого</translation>
    </message>
    <message>
        <source>cannot write the file; the old content was put back</source>
        <translation>не удаётся записать файл; прежнее содержимое восстановлено</translation>
    </message>
    <message>
        <source>cannot write the file, nor put the old content back</source>
        <translation>не удаётся ни записать файл, ни восстановить прежнее содержимое</translation>
    </message>
    <message>
        <source>cannot create a file in the folder</source>
        <translation>не удаётся создать файл в папке</translation>
    </message>
    <message>
        <source>cannot look at the new file</source>
        <translation>не удаётся получить сведения о новом файле</translation>
    </message>
    <message>
        <source>cannot set the permissions of the new file</source>
        <translation>не удаётся задать права доступа нового файла</translation>
    </message>
    <message>
        <source>cannot write the file</source>
        <translation>не удаётся записать файл</translation>
    </message>
    <message>
        <source>cannot name the new file</source>
        <translation>не удаётся дать имя новому файлу</translation>
    </message>
    <message>
        <source>cannot replace the file</source>
        <translation>не удаётся заменить файл</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>не хватает памяти</translation>
    </message>
</context>
<context>
    <name>lw::check::CheckText</name>
    <message>
        <source>its name differs from %1 only in letter case: a macro {%2/…} always reaches %1, never this file</source>
        <translation>имя отличается от %1 только регистром букв: макрос {%2/…} всегда попадает в %1, а не в этот файл</translation>
    </message>
    <message>
        <source>the macro %1 names the base &quot;%2&quot;, which has no file %2.txt: it is replaced by nothing</source>
        <translation>макрос %1 называет базу &quot;%2&quot;, но файла %2.txt нет: вместо макроса ничего не выводится</translation>
    </message>
    <message>
        <source>the macro %1 names %2, which cannot be read: it is replaced by nothing</source>
        <translation>макрос %1 называет %2, а этот файл не читается: вместо макроса ничего не выводится</translation>
    </message>
    <message>
        <source>the macro %1 names %2, which has no line with &quot;.cat&quot;: it is replaced by nothing</source>
        <translation>макрос %1 называет %2, а в этом файле нет ни одной строки с &quot;.cat&quot;: вместо макроса ничего не выводится</translation>
    </message>
    <message>
        <source>the macro %1 asks for category %2, and %3 has no line of it nor of the categories the generator falls back to (%4): it is replaced by nothing</source>
        <translation>макрос %1 просит категорию %2, а в %3 нет строк ни этой категории, ни тех, которые генератор берёт взамен (%4): вместо макроса ничего не выводится</translation>
    </message>
    <message>
        <source>2, then 1</source>
        <translation>2, затем 1</translation>
    </message>
    <message>
        <source>the macro %1 asks for category %2, which %3 has no line of: the generator picks from category %4 instead, and the template&apos;s next line then follows category %4</source>
        <translation>макрос %1 просит категорию %2, но в %3 нет её строк: генератор берёт строку категории %4, и следующая строка шаблона тогда идёт после категории %4</translation>
    </message>
    <message>
        <source>the variable %1 is read, but no line of the folder sets it ({$%2=…}): it is replaced by nothing</source>
        <translation>переменная %1 читается, но ни одна строка папки её не задаёт ({$%2=…}): вместо неё ничего не выводится</translation>
    </message>
    <message>
        <source>the column {@%1} is not in the data file: it is replaced by nothing</source>
        <translation>столбца {@%1} нет в файле данных: вместо него ничего не выводится</translation>
    </message>
    <message>
        <source>no macro names this base: none of its lines is ever picked</source>
        <translation>ни один макрос не называет эту базу: её строки никогда не выбираются</translation>
    </message>
    <message numerus="yes">
        <source>no macro picks from category %1 of this base: its %n lines are never picked</source>
        <translation>
            <numerusform>ни один макрос не выбирает из категории %1 этой базы: её %n строка никогда не выбирается</numerusform>
            <numerusform>ни один макрос не выбирает из категории %1 этой базы: её %n строки никогда не выбираются</numerusform>
            <numerusform>ни один макрос не выбирает из категории %1 этой базы: её %n строк никогда не выбираются</numerusform>
        </translation>
    </message>
    <message>
        <source>the folder has no template %1.txt: nothing is generated</source>
        <translation>в папке нет шаблона %1.txt: ничего не создаётся</translation>
    </message>
    <message>
        <source>the template has no line of category 1, the headings: %1</source>
        <translation>в шаблоне нет строк категории 1, заголовков: %1</translation>
    </message>
    <message>
        <source>nothing is generated</source>
        <translation>ничего не создаётся</translation>
    </message>
    <message>
        <source>each article starts with a sentence line instead</source>
        <translation>каждая статья начинается вместо заголовка со строки предложения</translation>
    </message>
    <message>
        <source>the template has no line of category %1: after category %2 the article goes on with category %3</source>
        <translation>в шаблоне нет строк категории %1: после категории %2 статья продолжается категорией %3</translation>
    </message>
    <message>
        <source>category %1 of the template is never reached: an article goes through categories 1, 2, 3, … only up to the first one without a line</source>
        <translation>до категории %1 шаблона статья никогда не доходит: она проходит категории 1, 2, 3, … только до первой, в которой нет строк</translation>
    </message>
    <message>
        <source>macros lead back into themselves: %1; the expansion stops at its bound there</source>
        <translation>макросы ведут сами в себя: %1; раскрытие останавливается там на своём пределе</translation>
    </message>
    <message>
        <source>the base folder &quot;%1&quot; does not exist</source>
        <translation>папки баз &quot;%1&quot; нет</translation>
    </message>
    <message>
        <source>the base folder &quot;%1&quot; cannot be read</source>
        <translation>папку баз &quot;%1&quot; нельзя прочитать</translation>
    </message>
    <message>
        <source>the tag &quot;%1&quot; is not a category number: the line belongs to no category and is never picked</source>
        <translation>метка &quot;%1&quot; — не номер категории: строка не входит ни в одну категорию и никогда не выбирается</translation>
    </message>
    <message>
        <source>the same line as line %1 of category %2: it is picked twice as often</source>
        <translation>та же строка, что и строка %1 категории %2: она выбирается вдвое чаще</translation>
    </message>
    <message>
        <source>the macro %1 names no base (it has no &quot;/&quot; or nothing before it): it is replaced by nothing</source>
        <translation>макрос %1 не называет базу (в нём нет &quot;/&quot; или перед ней ничего нет): вместо макроса ничего не выводится</translation>
    </message>
    <message>
        <source>a &quot;{&quot; at column %1 has no &quot;}&quot; after it: it and the rest of the line appear in the text as they are</source>
        <translation>после &quot;{&quot; в позиции %1 нет &quot;}&quot;: скобка и остаток строки попадают в текст как есть</translation>
    </message>
    <message>
        <source>the choice at column %1 has no &quot;}&quot; that closes it, so it is no choice: the generator reads %2 as a macro</source>
        <translation>у выбора в позиции %1 нет закрывающей &quot;}&quot;, поэтому это не выбор: генератор читает %2 как макрос</translation>
    </message>
    <message>
        <source>the choice at column %1 has no &quot;}&quot; that closes it: it and the rest of the line appear in the text as they are</source>
        <translation>у выбора в позиции %1 нет закрывающей &quot;}&quot;: выбор и остаток строки попадают в текст как есть</translation>
    </message>
    <message>
        <source>the line has no &quot;.cat&quot; tag: it belongs to no category and is never picked</source>
        <translation>в строке нет метки &quot;.cat&quot;: она не входит ни в одну категорию и никогда не выбирается</translation>
    </message>
    <message>
        <source>the file name is not valid UTF-8: it is read as Windows-1251, as the base &quot;%1&quot;</source>
        <translation>имя файла не в кодировке UTF-8: оно читается как Windows-1251, как база &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a folder, not a file: the generator finds no lines in it</source>
        <translation>это папка, а не файл: генератор не находит в ней строк</translation>
    </message>
    <message>
        <source>a special file (a device, pipe or socket), not a regular file: the generator never reads it</source>
        <translation>особый файл (устройство, канал или сокет), а не обычный: генератор его не читает</translation>
    </message>
    <message>
        <source>a link to nothing: the generator finds no lines in it</source>
        <translation>ссылка в никуда: генератор не находит в ней строк</translation>
    </message>
    <message>
        <source>larger than 512 MiB: the generator reads nothing of it</source>
        <translation>больше 512 МиБ: генератор ничего из него не читает</translation>
    </message>
    <message>
        <source>cannot be read (no permission, or an input/output error): the generator finds no lines in it</source>
        <translation>не читается (нет прав или ошибка ввода-вывода): генератор не находит в нём строк</translation>
    </message>
    <message>
        <source>not valid UTF-8 after its UTF-8 byte-order mark: the generator reads it as empty</source>
        <translation>после метки порядка байтов UTF-8 идёт текст не в UTF-8: генератор читает файл как пустой</translation>
    </message>
</context>
<context>
    <name>lw::uniqueness::UniquenessText</name>
    <message>
        <source>the symbolic link names no file</source>
        <translation>символьная ссылка указывает на несуществующий файл</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the history %1 cannot be used: %2</source>
        <translation>файл истории %1 нельзя использовать: %2</translation>
    </message>
    <message>
        <source>the SQLite driver of Qt is not installed</source>
        <translation>не установлен драйвер SQLite для Qt</translation>
    </message>
    <message>
        <source>it was written by a newer version of the program</source>
        <translation>он записан более новой версией программы</translation>
    </message>
    <message>
        <source>the SQLite connection is not available</source>
        <translation>соединение с SQLite недоступно</translation>
    </message>
    <message>
        <source>it is another program&apos;s database, not a history of texts</source>
        <translation>это база данных другой программы, а не история текстов</translation>
    </message>
    <message>
        <source>the file is damaged (%1)</source>
        <translation>файл повреждён (%1)</translation>
    </message>
    <message numerus="yes">
        <source>the file is damaged (%1, and %n more problems)</source>
        <translation>
            <numerusform>файл повреждён (%1 и ещё %n проблема)</numerusform>
            <numerusform>файл повреждён (%1 и ещё %n проблемы)</numerusform>
            <numerusform>файл повреждён (%1 и ещё %n проблем)</numerusform>
        </translation>
    </message>
    <message>
        <source>access permission denied</source>
        <translation>нет прав доступа</translation>
    </message>
    <message>
        <source>database is locked</source>
        <translation>база данных заблокирована</translation>
    </message>
    <message>
        <source>database table is locked</source>
        <translation>таблица базы данных заблокирована</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>attempt to write a readonly database</source>
        <translation>база данных доступна только для чтения</translation>
    </message>
    <message>
        <source>disk I/O error</source>
        <translation>ошибка ввода-вывода на диске</translation>
    </message>
    <message>
        <source>database disk image is malformed</source>
        <translation>файл базы данных повреждён</translation>
    </message>
    <message>
        <source>database or disk is full</source>
        <translation>база данных или диск переполнены</translation>
    </message>
    <message>
        <source>unable to open database file</source>
        <translation>не удаётся открыть файл базы данных</translation>
    </message>
    <message>
        <source>file is not a database</source>
        <translation>файл не является базой данных</translation>
    </message>
    <message>
        <source>%1 is not valid UTF-8 after its byte-order mark</source>
        <translation>%1: после метки порядка байтов текст не в UTF-8</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>файла %1 нет</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 — не обычный файл</translation>
    </message>
    <message>
        <source>%1 is larger than 512 MiB</source>
        <translation>%1 больше 512 МиБ</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 не читается</translation>
    </message>
    <message>
        <source>no list given</source>
        <translation>список не задан</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>not a regular file (a folder, a FIFO or a device)</source>
        <translation>это не обычный файл (папка, канал или устройство)</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>больше %1 МиБ</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>not valid UTF-8 after its UTF-8 byte-order mark</source>
        <translation>после метки UTF-8 в файле не UTF-8</translation>
    </message>
</context>
</TS>
