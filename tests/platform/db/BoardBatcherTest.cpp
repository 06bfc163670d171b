// Group commit of board submissions: what queues behind a send in flight goes out together in the
// next one, each caller gets its own turn's result, a failed send fails every turn it carried, and
// each send is told what the one before left on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/BoardBatcher.h"

using namespace platform;

namespace {

// A send that records each batch's scores and, until released, holds the batches whose scores
// are below 90 (this board's) in flight.
struct Sender {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<int64_t>> batches;
    std::vector<std::string> known;   // per batch, the board's text it was given ("-": none)
    std::vector<int64_t> joins;       // since the last send
    std::vector<bool> joinedInOrder;  // per batch: its turns, and only they, joined in order before it went
    bool hold = true;
    bool released = false;
    bool failSecond = false;

    void operator()(const std::vector<BoardBatcher::Turn*>& turns, const std::shared_ptr<const std::string>& text) {
        std::unique_lock lock(mutex);
        known.push_back(text ? *text : "-");
        std::vector<int64_t> order;
        for (const BoardBatcher::Turn* t : turns) order.push_back(t->submission->score);
        joinedInOrder.push_back(order == joins);
        joins.clear();
        std::vector<int64_t> scores;
        for (const BoardBatcher::Turn* t : turns) scores.push_back(t->submission->score);
        std::sort(scores.begin(), scores.end());  // callers queue in whatever order their threads ran
        batches.push_back(scores);
        const size_t index = batches.size();
        changed.notify_all();
        if (hold && scores.front() < 90) changed.wait(lock, [&] { return released; });
        if (index == 2 && failSecond) throw std::runtime_error("server gone");
        for (BoardBatcher::Turn* t : turns) {
            t->result.ok = true;
            t->result.committed = t->submission->score % 2 == 1;  // each turn its own answer
            t->stored = std::make_shared<const std::string>(R"({"batch":)" + std::to_string(index) + "}");
        }
    }
};

struct Caller {
    BoardSubmission submission;
    TransactionResult result;
    std::thread thread;
};

class BoardBatcherTest : public testing::Test {
protected:
    // Starts a caller on its own thread.
    void Start(Caller& c, int64_t score, const std::string& key) {
        c.submission.userId = "u" + std::to_string(score);
        c.submission.score = score;
        c.thread = std::thread([&c, key, this] { c.result = BoardBatcher::Submit(key, c.submission, Send()); });
    }
    BoardBatcher::Sender Send() {
        return {[this](const BoardBatcher::Turn& turn, const std::shared_ptr<const std::string>&) {
                    std::lock_guard lock(sender_.mutex);
                    sender_.joins.push_back(turn.submission->score);
                },
                [this](const auto& turns, const auto& known) { sender_(turns, known); }};
    }
    void WaitForBatches(size_t n) {
        std::unique_lock lock(sender_.mutex);
        ASSERT_TRUE(
            sender_.changed.wait_for(lock, std::chrono::seconds(20), [&] { return sender_.batches.size() >= n; }));
    }
    void WaitForQueued(size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (BoardBatcher::Waiting(key_) < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(BoardBatcher::Waiting(key_), n);
    }
    void Release() {
        std::lock_guard lock(sender_.mutex);
        sender_.released = true;
        sender_.changed.notify_all();
    }

    Sender sender_;
    // A board of each test's own: a board's last text outlives the test that left it.
    const std::string key_ =
        std::string("server\nleaderboards\n") + testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(BoardBatcherTest, ALoneSubmissionIsSentAtOnceByItself) {
    sender_.hold = false;
    Caller a;
    Start(a, 7, key_);
    a.thread.join();
    ASSERT_EQ(sender_.batches.size(), 1u);
    EXPECT_EQ(sender_.batches[0], std::vector<int64_t>{7});
    EXPECT_TRUE(a.result.ok);
    EXPECT_TRUE(a.result.committed);
    ASSERT_TRUE(a.result.document);
    EXPECT_EQ((*a.result.document)["batch"], 1);
}

TEST_F(BoardBatcherTest, SubmissionsThatQueueBehindASendShareTheNextWithTheirOwnResults) {
    Caller first, others[3], elsewhere;
    Start(first, 1, key_);
    WaitForBatches(1);  // in flight, held
    for (int i = 0; i < 3; ++i) Start(others[i], 10 + i, key_);
    WaitForQueued(3);
    Start(elsewhere, 99, key_ + "x");  // another board is not held up by this one
    elsewhere.thread.join();
    Release();
    for (Caller* c : {&first, &others[0], &others[1], &others[2]}) c->thread.join();

    ASSERT_EQ(sender_.batches.size(), 3u);
    EXPECT_EQ(sender_.batches[0], std::vector<int64_t>{1});
    EXPECT_EQ(sender_.batches[1], std::vector<int64_t>{99});
    EXPECT_EQ(sender_.batches[2], (std::vector<int64_t>{10, 11, 12}));
    EXPECT_EQ(sender_.joinedInOrder, std::vector<bool>(3, true));
    for (Caller& c : others) {
        EXPECT_TRUE(c.result.ok);
        EXPECT_EQ(c.result.committed, c.submission.score % 2 == 1) << c.submission.score;
        ASSERT_TRUE(c.result.document);
        EXPECT_EQ((*c.result.document)["batch"], 3);
    }
}

TEST_F(BoardBatcherTest, AFailedSendFailsEveryTurnItCarriedAndTheNextStillGoes) {
    sender_.failSecond = true;
    Caller first, others[2], later;
    Start(first, 1, key_);
    WaitForBatches(1);
    for (int i = 0; i < 2; ++i) Start(others[i], 20 + i, key_);
    WaitForQueued(2);
    Release();
    for (Caller* c : {&first, &others[0], &others[1]}) c->thread.join();
    Start(later, 31, key_);
    later.thread.join();

    ASSERT_EQ(sender_.batches.size(), 3u);
    EXPECT_EQ(sender_.batches[1], (std::vector<int64_t>{20, 21}));
    // Each send is told the text the one before stored; after a failure, nothing.
    EXPECT_EQ(sender_.known, (std::vector<std::string>{"-", R"({"batch":1})", "-"}));
    EXPECT_TRUE(first.result.ok);
    for (Caller& c : others) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_FALSE(c.result.committed);
        EXPECT_NE(c.result.error.find("server gone"), std::string::npos);
        EXPECT_FALSE(c.result.document);
    }
    EXPECT_TRUE(later.result.ok);
}

}  // namespace
