// The ring of posted messages: messages leave in the order they came, with what their home noted;
// a full ring refuses a message and loses none; taking one window's message or purging one
// window's messages leaves the others in order, wherever the ring's start has moved to.
#include "platform/emulated/message_ring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Messages are written "a1 b2 _3": the window's letter (_ for none) and the message's number,
// carried in wParam. The ring never looks behind a window handle, so letters stand in for them.
HWND windowOf(char letter) {
    return letter == '_' ? nullptr : reinterpret_cast<HWND>(uintptr_t(letter));
}

// The filter of one window's messages; '_' stands for every window's and the thread's.
MessageFilter filterFor(char letter) {
    MessageFilter filter;
    filter.window = windowOf(letter);
    return filter;
}

std::string nameOf(const MSG& message) {
    const char letter = message.hwnd ? char(reinterpret_cast<uintptr_t>(message.hwnd)) : '_';
    return letter + std::to_string(message.wParam);
}

// Message n is numbered WM_USER + n, so that a filter can pick numbers.
QueuedMessage messageFor(char letter, int number) {
    return {MSG{windowOf(letter), UINT(0x0400 + number), WPARAM(number), 0, 0, {0, 0}}, 0, -1};
}

// A ring whose start has been moved on by `moved` messages posted and taken, holding `messages`.
void fill(MessageRing& ring, int moved, const std::string& messages) {
    QueuedMessage taken;
    for (int i = 0; i < moved; ++i) {
        ASSERT_TRUE(ringPost(ring, messageFor('z', 0)));
        ASSERT_TRUE(ringTake(ring, {}, &taken));
    }
    std::istringstream in(messages);
    std::string name;
    while (in >> name) {
        ASSERT_TRUE(ringPost(ring, messageFor(name[0], std::stoi(name.substr(1))))) << name;
    }
}

// Everything left, taken oldest first.
std::string drain(MessageRing& ring) {
    std::string names;
    QueuedMessage taken;
    while (ringTake(ring, {}, &taken)) {
        names += (names.empty() ? "" : " ") + nameOf(taken.message);
    }
    return names;
}

// The ring's start at its first slot, and two slots before its end so that messages wrap round.
constexpr int Starts[] = {0, MessageRing::Capacity - 2};

// The name of a case of `action` on `window`'s messages among `messages`.
std::string caseName(const char* action, char window, const char* messages, int start) {
    return std::string(action) + " " + window + " from \"" + messages +
           "\", ring started at slot " + std::to_string(start);
}

// Posts one more message and takes everything: what was left in order, then that message.
std::string drainAfterNewMessage(MessageRing& ring) {
    EXPECT_TRUE(ringPost(ring, messageFor('x', 9))) << "there is room for a new message";
    return drain(ring);
}

std::string withNewMessage(const std::string& left) {
    return left.empty() ? "x9" : left + " x9";
}

TEST(MessageRingTest, MessagesLeaveInOrderWithWhatTheirHomeNoted) {
    MessageRing ring;
    const QueuedMessage key{MSG{windowOf('a'), WM_KEYDOWN, 'X', LPARAM(1) << 30, 0, {0, 0}}, 0x41,
                            'x'};
    ASSERT_TRUE(ringPost(ring, key));
    fill(ring, 0, "b2 a3");

    QueuedMessage seen;
    ASSERT_TRUE(ringPeek(ring, {}, &seen));
    EXPECT_EQ(seen.message.wParam, WPARAM('X')) << "a peek shows the oldest";
    EXPECT_EQ(ring.count, 3) << "and leaves it in the ring";

    QueuedMessage taken;
    ASSERT_TRUE(ringTake(ring, {}, &taken));
    EXPECT_EQ(taken.message.hwnd, key.message.hwnd);
    EXPECT_EQ(taken.message.message, key.message.message);
    EXPECT_EQ(taken.message.wParam, key.message.wParam);
    EXPECT_EQ(taken.message.lParam, key.message.lParam);
    EXPECT_EQ(taken.modifiers, 0x41) << "the modifiers noted with the key";
    EXPECT_EQ(taken.character, 'x') << "the character noted with the key";
    EXPECT_EQ(drain(ring), "b2 a3");
    EXPECT_FALSE(ringPeek(ring, {}, &seen)) << "an empty ring has nothing to show";
}

// A full ring refuses the next message and keeps all it holds; once one is taken, there is
// room for one more, which comes last.
TEST(MessageRingTest, FullRingRefusesAndLosesNothing) {
    for (const int start : Starts) {
        SCOPED_TRACE("ring started at slot " + std::to_string(start));
        MessageRing ring;
        fill(ring, start, "");
        std::string expected;
        for (int i = 0; i < MessageRing::Capacity; ++i) {
            ASSERT_TRUE(ringPost(ring, messageFor('a', i))) << "message " << i << " fits";
            if (i > 0) {
                expected += "a" + std::to_string(i) + " ";
            }
        }
        EXPECT_FALSE(ringPost(ring, messageFor('b', 999))) << "a full ring refuses";
        EXPECT_EQ(ring.count, MessageRing::Capacity);

        QueuedMessage taken;
        ASSERT_TRUE(ringTake(ring, {}, &taken));
        EXPECT_EQ(nameOf(taken.message), "a0");
        EXPECT_TRUE(ringPost(ring, messageFor('b', 1))) << "taking one makes room for one";
        EXPECT_FALSE(ringPost(ring, messageFor('b', 2))) << "and only one";
        EXPECT_EQ(drain(ring), expected + "b1");
    }
}

// Taking the oldest message of one window: the messages before it and after it keep their
// order; a peek shows the same message and takes nothing.
TEST(MessageRingTest, TakeForOneWindowKeepsTheOthersInOrder) {
    struct Case {
        const char* messages;
        char window;
        const char* taken; // nullptr: nothing for that window
        const char* left;
    };
    const Case cases[] = {
        {"a1 b2 a3 b4", 'b', "b2", "a1 a3 b4"},
        {"a1 b2 a3 b4", 'a', "a1", "b2 a3 b4"},
        {"a1 a2 a3 b4", 'b', "b4", "a1 a2 a3"},
        {"a1 b2 a3 b4", 'c', nullptr, "a1 b2 a3 b4"},
        {"a1 b2 a3 b4", '_', "a1", "b2 a3 b4"}, // no window: any window's
        {"", 'a', nullptr, ""},
    };
    for (const int start : Starts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(caseName("take", c.window, c.messages, start));
            MessageRing ring;
            fill(ring, start, c.messages);
            const int count = ring.count;
            QueuedMessage seen;
            QueuedMessage taken;
            const bool shown = ringPeek(ring, filterFor(c.window), &seen);
            EXPECT_EQ(ring.count, count) << "a peek takes nothing";
            ASSERT_EQ(ringTake(ring, filterFor(c.window), &taken), c.taken != nullptr);
            ASSERT_EQ(shown, c.taken != nullptr);
            if (c.taken) {
                EXPECT_EQ(nameOf(seen.message), c.taken);
                EXPECT_EQ(nameOf(taken.message), c.taken);
            }
            EXPECT_EQ(drainAfterNewMessage(ring), withNewMessage(c.left))
                << "the rest in order, and a new message after them";
        }
    }
}

// The thread's messages alone (PeekMessageA's -1), a range of numbers, or both: the first
// message through is taken, the rest stay in order.
TEST(MessageRingTest, FilterPicksTheThreadsMessagesAndARangeOfNumbers) {
    struct Case {
        const char* what;
        MessageFilter filter;
        const char* taken; // nullptr: none passes
        const char* left;
    };
    const Case cases[] = {
        {"the thread's", {nullptr, true, 0, 0}, "_2", "a1 b3 _4"},
        {"numbers 3 to 4 of any window", {nullptr, false, 0x403, 0x404}, "b3", "a1 _2 _4"},
        {"numbers 3 to 4 of the thread", {nullptr, true, 0x403, 0x404}, "_4", "a1 _2 b3"},
        {"window a's numbers 2 to 4", {windowOf('a'), false, 0x402, 0x404}, nullptr, "a1 _2 b3 _4"},
        {"window b's number 3 alone", {windowOf('b'), false, 0x403, 0x403}, "b3", "a1 _2 _4"},
    };
    for (const int start : Starts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", ring started at slot " + std::to_string(start));
            MessageRing ring;
            fill(ring, start, "a1 _2 b3 _4");
            QueuedMessage taken;
            ASSERT_EQ(ringTake(ring, c.filter, &taken), c.taken != nullptr);
            if (c.taken) {
                EXPECT_EQ(nameOf(taken.message), c.taken);
            }
            EXPECT_EQ(drain(ring), c.left);
        }
    }
}

// Purging one window's messages leaves the others in the order they came, and the ring goes on
// taking messages after them; clearing forgets all.
TEST(MessageRingTest, PurgeKeepsTheOthersInOrder) {
    struct Case {
        const char* messages;
        char window;
        const char* left;
    };
    const Case cases[] = {
        {"a1 b2 a3 b4 c5", 'a', "b2 b4 c5"},
        {"a1 b2 a3 b4 c5", 'c', "a1 b2 a3 b4"},
        {"a1 a2 a3", 'a', ""},
        {"a1 b2 a3", 'd', "a1 b2 a3"},
        {"a1 _2 b3 _4", '_', "a1 b3"}, // messages posted for no window
    };
    for (const int start : Starts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(caseName("purge", c.window, c.messages, start));
            MessageRing ring;
            fill(ring, start, c.messages);
            ringPurge(ring, windowOf(c.window));
            EXPECT_EQ(drainAfterNewMessage(ring), withNewMessage(c.left));
        }
        MessageRing ring;
        fill(ring, start, "a1 b2");
        ringClear(ring);
        EXPECT_EQ(ring.count, 0);
        fill(ring, 0, "c3");
        EXPECT_EQ(drain(ring), "c3") << "a cleared ring takes new messages";
    }
}

} // namespace
