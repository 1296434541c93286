#pragma once

// The check's report as text (one line per problem, as a compiler writes them: "adj.txt:12: error: …", a
// line break or other control character in it shown as "^M", "^J", …; then a summary and the variety) and
// as JSON for other tools (names as they are).

#include "check/basecheck.h"

#include <QByteArray>
#include <QString>

namespace lw::check {

QString severityName(Severity severity); // "error", "warning"
QString formatText(const Report &report);
QByteArray formatJson(const Report &report);

} // namespace lw::check
