#include "platform/db/BoardBatcher.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct Board {
    std::mutex mutex;
    bool sending = false;  // a batch is in flight, or its sender is chosen
    std::deque<BoardBatcher::Turn*> waiting;
    size_t lastBatch = 0;                      // turns the last batch carried
    bool filling = false;                      // the sender waits for its batch to fill
    std::condition_variable filled;            // wakes it
    std::shared_ptr<const std::string> known;  // the text the last batch left
};

// Boards are kept between submissions (their last text saves the server work); beyond this many,
// those nobody is submitting to go (a month's board is left behind when the month ends).
constexpr size_t kKeptBoards = 16;

std::shared_ptr<Board> BoardFor(const std::string& key) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Board>> boards;
    std::lock_guard lock(mutex);
    std::shared_ptr<Board>& slot = boards[key];
    if (!slot) {
        if (boards.size() > kKeptBoards)
            for (auto it = boards.begin(); it != boards.end();)
                it = it->second && it->second.use_count() == 1 ? boards.erase(it) : std::next(it);
        slot = std::make_shared<Board>();
    }
    return slot;
}

std::atomic<uint64_t> gSentBatches[BoardBatcher::kMaxTurns + 1];

// The caller's own result, with its own copy of the board.
TransactionResult Finish(BoardBatcher::Turn& turn) {
    TransactionResult result = std::move(turn.result);
    if (result.ok && turn.stored) result.document = DocumentFromText(*turn.stored);
    return result;
}

// Sets one of a turn's flags and wakes its caller. Under the turn's own lock, so the caller cannot
// leave (its turn goes with it) before this is done, and the board's lock is not fought over.
void Wake(BoardBatcher::Turn& turn, bool BoardBatcher::Turn::*flag) {
    std::lock_guard gate(turn.gate);
    turn.*flag = true;
    turn.wake.notify_one();
}

}  // namespace

// Only the callers that must act are woken: those whose batch is done, and the first in line
// once nothing is in flight.
TransactionResult BoardBatcher::Submit(const std::string& key, const BoardSubmission& submission,
                                       const Sender& sender) {
    std::shared_ptr<Board> board = BoardFor(key);
    Turn mine;
    mine.submission = &submission;
    std::unique_lock lock(board->mutex);
    board->waiting.push_back(&mine);
    if (board->filling) board->filled.notify_one();  // the sender waits for its batch to fill
    const bool alone = !board->sending;              // then this turn is first in line: it leads at once
    board->sending = true;
    lock.unlock();
    if (!alone) {
        std::unique_lock gate(mine.gate);
        mine.wake.wait(gate, [&] { return mine.done || mine.leads; });
    }
    if (mine.done) return Finish(mine);
    // This caller's turn is first in line, so the batch carries it. Nobody else takes turns out of
    // the line meanwhile, so those joined stay where they are.
    lock.lock();
    const std::shared_ptr<const std::string> known = board->known;
    size_t joined = 0;
    auto joinQueued = [&] {
        while (joined < std::min(board->waiting.size(), kMaxTurns)) {
            const size_t upTo = std::min(board->waiting.size(), kMaxTurns);
            std::vector<const Turn*> fresh(board->waiting.begin() + static_cast<std::ptrdiff_t>(joined),
                                           board->waiting.begin() + static_cast<std::ptrdiff_t>(upTo));
            lock.unlock();
            try {
                if (sender.join)
                    for (const Turn* turn : fresh) sender.join(*turn, known);
            } catch (const std::exception&) {
                // Only the head start is lost: the send is given every turn all the same.
            }
            lock.lock();
            joined = upTo;
        }
    };
    joinQueued();
    // Under contention (the last batch carried several), wait a moment for as many callers as it
    // carried to come back, as PostgreSQL's own commit_delay does: each commit costs a flush, so
    // fuller batches are what raises the rate. One after lone ones never waits.
    if (board->lastBatch > 1) {
        const auto until = std::chrono::steady_clock::now() + kLinger;
        while (joined < board->lastBatch && joined < kMaxTurns) {
            board->filling = true;
            const bool more = board->filled.wait_until(lock, until, [&] { return board->waiting.size() > joined; });
            board->filling = false;
            joinQueued();
            if (!more) break;
        }
    }
    std::vector<Turn*> batch(board->waiting.begin(), board->waiting.begin() + static_cast<std::ptrdiff_t>(joined));
    board->waiting.erase(board->waiting.begin(), board->waiting.begin() + static_cast<std::ptrdiff_t>(joined));
    board->lastBatch = joined;
    gSentBatches[joined].fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    try {
        sender.send(batch, known);
    } catch (const std::exception& e) {
        for (Turn* turn : batch) turn->result.error = std::string("board submission failed: ") + e.what();
    }
    // Every turn of a batch that went through holds the same text; after a failure the board is
    // not known.
    const bool through = std::all_of(batch.begin(), batch.end(), [](const Turn* turn) { return turn->result.ok; });
    lock.lock();
    board->known = through ? batch.front()->stored : nullptr;
    // The first in line (which stays in line until woken) leads next; with nobody waiting, the
    // next to come leads.
    Turn* next = board->waiting.empty() ? nullptr : board->waiting.front();
    board->sending = next != nullptr;
    lock.unlock();
    if (next) Wake(*next, &Turn::leads);  // first, so the next batch fills while these go back
    for (Turn* turn : batch)
        if (turn != &mine) Wake(*turn, &Turn::done);
    return Finish(mine);
}

size_t BoardBatcher::Waiting(const std::string& key) {
    std::shared_ptr<Board> board = BoardFor(key);
    std::lock_guard lock(board->mutex);
    return board->waiting.size();
}

BoardBatcher::BatchSizes BoardBatcher::SentBatches() {
    BatchSizes sizes{};
    for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = gSentBatches[i].load(std::memory_order_relaxed);
    return sizes;
}

}  // namespace platform
