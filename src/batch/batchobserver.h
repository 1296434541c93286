#pragma once

// What a batch tells about its documents to whoever watches it (the history of texts records them): each
// document as it is written, and the manifest before it is written, so that the watcher can add to it. The
// batch knows nothing of what the watcher does with them.

#include "batch/manifest.h"

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace lw {

// A document written, with what the watcher prepared from its text on the worker thread.
struct ObservedDocument
{
    ManifestDocument entry;
    std::any prepared;
};

// Measures a document's share against the history as it was before the batch began, on the worker thread
// that made it (one gauge per thread, its own connection to the history): what a batch with a floor of
// uniqueness asks of each attempt, and what the watcher uses to measure each written document there.
class UniquenessGauge
{
public:
    virtual ~UniquenessGauge() = default;
    // The share of the text's sampled shingles that no earlier text has; 1 for a text without one.
    virtual double share(const QString &text) = 0;
};

// The figures a batch keeps for each document (the text figures of the uniqueness report): worked out on the
// worker thread from the text and the document's index (its data row). The manifest keeps each document's
// figures and, per figure, the mean over the documents that have it.
class DocumentFigures
{
public:
    virtual ~DocumentFigures() = default;
    // Called on several threads at once.
    virtual FigureValues figuresOf(const QString &text, qint64 index) const = 0;
};

class BatchObserver
{
public:
    virtual ~BatchObserver() = default;

    // On the calling thread, once the batch has started and before its worker threads do: how many documents it
    // is to make (each maybe several times, with a floor of uniqueness).
    virtual void begin(qint64 /*documents*/) { }
    // On a worker thread, as soon as a document's file is written: the work on its text that can run in
    // parallel, with the thread's gauge (see makeGauge; null when there is none). What it returns comes back
    // with the document in take().
    virtual std::any prepare(const ManifestDocument &document, const QString &text, UniquenessGauge *gauge) = 0;
    // On the calling thread, now and then: the documents written since, in the order they were written. It
    // is done with some documents from the front of waiting (maybe none yet) and says, for each of them in
    // order, whether it was given up (true: written, but not recorded); the batch then removes them and lists
    // them in its journal. A call should not take much more than a tenth of a second. stop: the batch is
    // stopping, and what is not done now is given up; more: more documents may still come (false: this is
    // the end of the writing, and every document waiting is to be done with).
    virtual std::vector<bool> take(std::vector<ObservedDocument> &waiting, bool stop, bool more) = 0;
    // On the calling thread, once every document is taken and unless the batch is stopping: work the watcher
    // left for the end (the history's larger reorganisation), given up as soon as stop says so.
    virtual void finishTaking(const std::function<bool()> & /*stop*/) { }
    // Documents taken and documents given up so far, for the progress.
    virtual qint64 taken() const = 0;
    virtual qint64 givenUp() const = 0;
    // Before the final manifest is written: what the watcher adds to its entries.
    virtual void completeManifest(Manifest &manifest) = 0;
    // Whether it can measure documents against the history (a batch with a floor needs that, and then every
    // worker thread asks for a gauge), and a gauge for the calling worker thread.
    virtual bool measuresUniqueness() const { return false; }
    virtual std::unique_ptr<UniquenessGauge> makeGauge() { return nullptr; }
};

} // namespace lw
