#pragma once

// Public surface of the text generator used by the main window.
// (Contract fixed before implementation; the implementation may add members but keeps these.)

#include <QString>
#include <functional>

namespace lw {

// A snapshot of the generator tab's values, taken when a generation starts.
struct GeneratorSettings
{
    QString headingOpen;      // text of Edit3, "{br}" not yet replaced
    QString headingClose;     // text of Edit4
    QString paragraphOpen;    // text of Edit5
    QString paragraphClose;   // text of Edit6
    QString articleSeparator; // whole text of Memo4
    int sentencesLow = 3;     // SpinEdit1 value as read
    int sentencesHigh = 5;    // SpinEdit2
    int articleLow = 5000;    // SpinEdit3
    int articleHigh = 7000;   // SpinEdit4
    QString baseFolder;       // BaseFolder, ends with "/"
};

// Called now and then during a long generation with the code units written so far and the target;
// returning false cancels the generation.
using GenerationProgress = std::function<bool(qsizetype written, qsizetype target)>;

} // namespace lw
