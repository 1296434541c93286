#pragma once

// The check's report as text (one line per problem, as a compiler writes them: "adj.txt:12: error: …",
// then a summary and the variety) and as JSON for other tools.

#include "check/basecheck.h"

#include <QByteArray>
#include <QString>

namespace lw::check {

QString severityName(Severity severity); // "error", "warning"
QString formatText(const Report &report);
QByteArray formatJson(const Report &report);

} // namespace lw::check
