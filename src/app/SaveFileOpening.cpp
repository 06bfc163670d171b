/*
 * Runs the opening as an asynchronous task whose future is consumed once, by Take() or by the
 * destructor; the queue must outlive that task.
 */
#include "app/SaveFileOpening.h"

#include <utility>

SaveFileOpening::SaveFileOpening(std::filesystem::path file, engine::MainThreadQueue& queue)
    : opening_(std::async(std::launch::async, [file = std::move(file), &queue] {
          Outcome outcome;
          outcome.database = platform::SqliteDatabase::Open(file, queue, &outcome.why, &outcome.problem);
          return outcome;
      })) {}

SaveFileOpening::~SaveFileOpening() {
    // Still valid means that Take() was never called.
    if (opening_.valid()) opening_.get();
}

SaveFileOpening::Outcome SaveFileOpening::Take() { return opening_.get(); }
