#pragma once

// How the batch dialog says what went wrong: the engine reports a failure in parts (what, which document, which
// file, the system's error number) and these functions put them into Russian sentences for the window.

#include "batch/batchrun.h"
#include "uniqueness/batchrecorder.h"

#include <QString>

namespace lw {

// A system error number (errno) in a few words: "нет места на диске", "нет прав на запись", ...; an error
// without words of its own is named by its number.
QString systemErrorText(int error);

// Why a batch failed, in one sentence; empty when the failure names no kind.
QString batchFailureText(const BatchFailure &failure);

// Why the dialog's values cannot make a batch, in one sentence; empty when they can.
QString batchOptionsText(const BatchOptionsProblem &problem, qint64 count);

// What became of the history of texts in a batch, in one sentence; empty when it took every document written
// (or no history was used).
QString batchHistoryText(const BatchOutcome &outcome, const uniqueness::BatchRecording &recording);

// The size of what a batch wrote: "Размер: 2 байта, знаков: 2".
QString batchSizeText(qint64 bytes, qint64 codeUnits);

// The means of the documents' text figures, in one line; empty when the batch has none.
QString figureMeansText(const FigureValues &means);

} // namespace lw
