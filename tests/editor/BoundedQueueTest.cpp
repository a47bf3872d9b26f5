/*
 * Tests a fixed-size queue first on one thread, for order, refusal when full and reuse of slots,
 * and then with several producers feeding one consumer. In both tests push() and pop() report
 * failure through their result instead of waiting, so the threaded test does its own retrying.
 */
#include "editor/BoundedQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace quor::test {
namespace {

// All four slots are usable, and three laps reuse each of them. The refused 99 must leave no
// trace: the pops that follow return only the values accepted in that lap.
TEST(BoundedQueue, KeepsOrderRefusesWhenFullAndWrapsAround) {
    BoundedQueue<int, 4> queue;
    int item = 0;
    EXPECT_FALSE(queue.pop(item));
    for (int lap = 0; lap < 3; ++lap) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(queue.push(lap * 10 + i));
        }
        EXPECT_FALSE(queue.push(99));
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(queue.pop(item));
            EXPECT_EQ(item, lap * 10 + i);
        }
        EXPECT_FALSE(queue.pop(item));
    }
    // A freed slot takes a new item at once.
    for (int i = 0; i < 4; ++i) {
        queue.push(i);
    }
    queue.pop(item);
    EXPECT_TRUE(queue.push(4));
    EXPECT_FALSE(queue.push(5));
}

// Several producers against one consumer: every item arrives once, and each
// producer's items in the order it pushed them.
TEST(BoundedQueueThread, ProducersKeepTheirOrderAndLoseNothing) {
    struct Item {
        int producer;
        int sequence;
    };
    constexpr int kProducers = 3;
    constexpr int kItems = 20000;
    // With 64 slots for 60000 items the queue is bound to wrap many times, and producers can run
    // into a full queue.
    BoundedQueue<Item, 64> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kItems; ++i) {
                while (!queue.push({p, i})) {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::array<int, kProducers> next{};
    int received = 0;
    bool ordered = true;
    // The loop ends only when the full count has arrived, so a lost item would show as a hang.
    while (received < kProducers * kItems) {
        Item item{};
        if (!queue.pop(item)) {
            std::this_thread::yield();
            continue;
        }
        // Order is recorded here and checked after the join. Leaving the test early would destroy
        // threads that can still be joined, which terminates the program.
        ordered = ordered && item.sequence == next[static_cast<std::size_t>(item.producer)];
        ++next[static_cast<std::size_t>(item.producer)];
        ++received;
    }
    for (auto& producer : producers) {
        producer.join();
    }
    EXPECT_TRUE(ordered);
    Item extra{};
    // With every expected item counted, anything still in the queue would be a duplicate.
    EXPECT_FALSE(queue.pop(extra));
}

} // namespace
} // namespace quor::test
