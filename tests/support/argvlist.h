#pragma once

// A command line as main() receives it: "lorewind2" and the arguments, as argc and a null-ended argv whose
// strings the list owns (and the code under test may rearrange).

#include <QByteArray>
#include <QStringList>
#include <vector>

class ArgvList
{
public:
    explicit ArgvList(const QStringList &arguments)
    {
        m_storage.push_back("lorewind2");
        for (const QString &argument : arguments)
            m_storage.push_back(argument.toUtf8());
        for (QByteArray &bytes : m_storage)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
        argc = int(m_pointers.size()) - 1;
    }
    ArgvList(const ArgvList &) = delete; // argv points into the list's own strings
    ArgvList &operator=(const ArgvList &) = delete;
    char **argv() { return m_pointers.data(); }
    int argc = 0;

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
};
