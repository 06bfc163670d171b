#pragma once
// Group commit for board submissions within one process. A submission to a board whose batch is
// in flight waits; when that batch's commit is done, the first waiting caller sends everything
// that queued meanwhile as one batch (one transaction, one flush), and each caller gets its own
// result; under contention the sender waits up to kLinger for the batch to fill. A submitter alone
// (after lone ones) is never held back: it sends at once. (A second batch sent ahead to wait
// for the board's row on the server was measured slower: the first caller back from a commit took
// the free place alone.) Each send is also given the text the batch before left, kept while
// the process runs, so the backend can work the batch out on the client beforehand.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/DocumentDatabase.h"

namespace platform {

class BoardBatcher {
public:
    struct Turn {
        const BoardSubmission* submission = nullptr;
        TransactionResult result;
        // The board's text as the batch's commit stored it (or as read, when nothing was written);
        // each caller parses its own copy.
        std::shared_ptr<const std::string> stored;
        bool done = false;
        bool leads = false;            // this caller is to send the next batch
        std::mutex gate;               // guards done and leads
        std::condition_variable wake;  // done, or leads
    };
    // How a batch goes out. `known` is the board's text as the last batch on the same key left it
    // (none: not known), a guess that may be stale when other processes submit too.
    struct Sender {
        // Each turn as it joins the batch being formed, in order, outside the board's lock: the
        // sender may work on it while it waits for the batch to fill. May be empty.
        std::function<void(const Turn& turn, const std::shared_ptr<const std::string>& known)> join;
        // Sends the turns (in order) and fills every turn's result and stored text.
        std::function<void(const std::vector<Turn*>& turns, const std::shared_ptr<const std::string>& known)> send;
    };

    // Most submissions one batch carries: more would only hold the board's lock longer.
    static constexpr size_t kMaxTurns = 64;
    // Longest a sender waits for its batch to fill while submissions keep coming (about half a
    // flush of this machine's disk; see Submit).
    static constexpr std::chrono::microseconds kLinger{2000};

    // `key` names the board on its server; callers of one key share batches, whichever of them
    // sends, so `sender` must be able to send any caller's turns.
    static TransactionResult Submit(const std::string& key, const BoardSubmission& submission, const Sender& sender);
    // How many submissions wait behind the send in flight on `key`.
    static size_t Waiting(const std::string& key);

    // Batches sent so far by this process, all boards, by how many submissions each carried.
    using BatchSizes = std::array<uint64_t, kMaxTurns + 1>;
    static BatchSizes SentBatches();
};

}  // namespace platform
