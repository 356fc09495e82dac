/*
 * Plays the board at the far end of a pseudo-terminal and checks what a BoardSession sends, what
 * it takes from the link's queue and what it leaves there. Most tests queue the board's bytes
 * first, make the call, then compare the commands that arrived and the bytes still waiting.
 * BoardReceived has to run before DrainSamples, because draining sends a further sample command
 * for every request. Tables of cases drive the identification, channel and newest-sample tests,
 * and one test uses a link that was never opened.
 */
#include "link/BoardSession.h"

#include "OpenLinkOnPty.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono_literals;

// With withZero the result is one byte longer than the text: "Zorvik" gives seven bytes, the last
// 0x00.
Bytes Text(const std::string& text, bool withZero)
{
    Bytes bytes(text.begin(), text.end());
    if (withZero)
        bytes.push_back(0x00);
    return bytes;
}

// Consecutive values make it visible which part of a queue was taken: Numbered(44, 7) is 44 to 50.
// The cast wraps past 255, so first + count must stay within 256 for the bytes to be distinct.
Bytes Numbered(unsigned char first, int count)
{
    Bytes bytes;
    for (int index = 0; index < count; ++index)
        bytes.push_back(static_cast<unsigned char>(first + index));
    return bytes;
}

Bytes Joined(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class SessionOnPty : public OpenLinkOnPty {
protected:
    // What the board has received, once nothing more comes.
    Bytes BoardReceived() { return m_peer.Receive(64, 150ms); }

    // Samples taken until one request finds nothing.
    Bytes DrainSamples()
    {
        // The limit of 64 ends the loop even if requests keep finding bytes. The last request, the
        // one that finds nothing, has also sent its command to the board.
        Bytes samples;
        unsigned char sample = 0;
        while (samples.size() < 64 && m_session.RequestSample(sample))
            samples.push_back(sample);
        return samples;
    }

    // m_link belongs to the base class, so it is already constructed here, though SetUp opens it
    // only later.
    BoardSession m_session {m_link};
};

struct IdentifyCase {
    const char* name;
    Bytes answer;          // waiting when the pause ends
    Bytes arrivingLater;   // sent by the board after Identify has judged
    IdentifyResult expected;
    Bytes nextSamples;     // what the following sample requests take, in order
};

const Bytes kAnswer = Text("Zorvik", true);

// Identify takes at most 50 bytes, and the answer has 7. With 43 extra bytes all 50 are consumed
// and nothing follows; with 50 extra bytes the first 43 go with the answer and the values 44 to 50
// stay for the sample requests.
const IdentifyCase kIdentifyCases[] = {
    {"NoAnswer", {}, {}, IdentifyResult::NoReply, {}},
    {"ExactAnswer", kAnswer, {}, IdentifyResult::Identified, {}},
    {"LowerCase", Text("zorvik", true), {}, IdentifyResult::WrongReply, {}},
    {"UpperCase", Text("ZORVIK", true), {}, IdentifyResult::WrongReply, {}},
    {"NoZeroByte", Text("Zorvik", false), {}, IdentifyResult::WrongReply, {}},
    {"OtherByteInPlaceOfZero", Text("Zorvik1", false), {}, IdentifyResult::WrongReply, {}},
    {"ByteBeforeTheAnswer", Joined({0x0A}, kAnswer), {}, IdentifyResult::WrongReply, {}},
    {"PartialAnswerRestComesLater", Text("Zorv", false), Text("ik", true), IdentifyResult::WrongReply,
     Text("ik", true)},
    {"ExtraBytesUpToFiftyDropped", Joined(kAnswer, Numbered(1, 43)), {}, IdentifyResult::Identified, {}},
    {"ExtraBytesBeyondFiftyStayQueued", Joined(kAnswer, Numbered(1, 50)), {}, IdentifyResult::Identified,
     Numbered(44, 7)},
};

class IdentifyOutcome : public SessionOnPty, public ::testing::WithParamInterface<IdentifyCase> {
};

// Nothing is put back or cleared after the verdict: bytes beyond the read, or arriving after it,
// become the next samples.
TEST_P(IdentifyOutcome, JudgesTheAnswerAndLeavesTheRestQueued)
{
    const IdentifyCase& answer = GetParam();
    if (!answer.answer.empty())
        BoardSends(answer.answer);
    IdentifyResult result = IdentifyResult::Identified;
    const long long taken = MillisecondsTaken([&] { result = m_session.Identify(); });
    EXPECT_EQ(result, answer.expected);
    // The lower bound holds for an answer that was queued beforehand too, so Identify waits its
    // full pause instead of returning early.
    EXPECT_GE(taken, 500) << "the board is allowed 500 ms";
    EXPECT_LT(taken, 1100);
    // Collected before DrainSamples below, whose sample commands would otherwise appear here as
    // well.
    EXPECT_EQ(BoardReceived(), Bytes {0x64});
    EXPECT_TRUE(m_link.IsOpen());
    if (!answer.arrivingLater.empty())
        BoardSends(answer.arrivingLater);
    EXPECT_EQ(DrainSamples(), answer.nextSamples);
}

INSTANTIATE_TEST_SUITE_P(Answers, IdentifyOutcome, ::testing::ValuesIn(kIdentifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sentinel 0x77 shows that a failed request does not write to its output argument, and the
// last check that no call opens the link by itself.
TEST(SessionOnClosedLink, FindsNothingAndSendsNothing)
{
    CSerialLink link;
    BoardSession session(link);
    EXPECT_EQ(session.Identify(), IdentifyResult::NoReply);
    unsigned char sample = 0x77;
    EXPECT_FALSE(session.RequestSample(sample));
    EXPECT_EQ(sample, 0x77);
    EXPECT_FALSE(session.RequestNewestSample(sample));
    EXPECT_EQ(sample, 0x77);
    session.SelectChannel(3);
    EXPECT_FALSE(link.IsOpen());
}

class ChannelSelection : public SessionOnPty, public ::testing::WithParamInterface<int> {
};

TEST_P(ChannelSelection, SendsCommandAndChannelNumberAndReadsNothing)
{
    // This byte must survive the channel switch: a count of 1 afterwards shows that it was neither
    // read nor flushed.
    BoardSends({0x99});
    m_session.SelectChannel(GetParam());
    // The parentheses are needed because the macro would split its arguments at the comma inside
    // the braces.
    EXPECT_EQ(BoardReceived(), (Bytes {0x63, static_cast<unsigned char>(GetParam())}));
    EXPECT_EQ(m_link.BytesWaiting(), 1);
}

// The upper end of Range is excluded, so the channels are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Channels, ChannelSelection, ::testing::Range(0, 8));

TEST_F(SessionOnPty, SampleRequestTakesTheOldestWaitingByte)
{
    // One request consumes one byte: 10 is taken, 20 and 30 stay in order.
    BoardSends({10, 20, 30});
    unsigned char sample = 0;
    ASSERT_TRUE(m_session.RequestSample(sample));
    EXPECT_EQ(sample, 10);
    EXPECT_EQ(m_link.BytesWaiting(), 2);
    EXPECT_EQ(BoardReceived(), Bytes {0x61});
    EXPECT_EQ(DrainSamples(), (Bytes {20, 30}));
}

// A late answer is taken by the next request, and from then on every request
// takes the answer to the one before it, across a channel switch too.
TEST_F(SessionOnPty, LateAnswerComesBackOnTheNextRequest)
{
    // The first request sends its command and finds nothing. Each round then collects that
    // command, lets the board answer it and makes the next request, which takes the late answer
    // while sending a command of its own for the next round to collect.
    unsigned char sample = 0x77;
    EXPECT_FALSE(m_session.RequestSample(sample));
    EXPECT_EQ(sample, 0x77) << "a request that finds nothing leaves the sample alone";
    const unsigned char answers[] = {0x41, 0x42, 0x43};
    for (unsigned char answer : answers) {
        ASSERT_EQ(BoardReceived(), Bytes {0x61});
        BoardSends({answer});
        // The switch happens while 0x43 is already queued. The request after it still gets 0x43,
        // so a sample read just after a switch can belong to the earlier channel.
        if (answer == 0x43) {
            m_session.SelectChannel(2);
            ASSERT_EQ(BoardReceived(), (Bytes {0x63, 0x02}));
        }
        ASSERT_TRUE(m_session.RequestSample(sample));
        EXPECT_EQ(sample, answer);
    }
}

struct NewestSampleCase {
    const char* name;
    Bytes waiting;  // answers already queued when the request goes out
};

const NewestSampleCase kNewestSampleCases[] = {
    {"OneAnswer", {0x41}},
    {"TwoAnswers", {0x41, 0x42}},
    {"BacklogOfAStall", Numbered(1, 150)},
};

class NewestSample : public SessionOnPty, public ::testing::WithParamInterface<NewestSampleCase> {
};

// Older answers are dropped so the sample is the freshest the board has sent.
TEST_P(NewestSample, TakesTheNewestAndDropsTheOlderOnes)
{
    // The last byte queued is the expected one: of 1 to 150 the sample is 150, and the 149 before
    // it are discarded with a single command sent.
    const Bytes& waiting = GetParam().waiting;
    BoardSends(waiting);
    unsigned char sample = 0;
    ASSERT_TRUE(m_session.RequestNewestSample(sample));
    EXPECT_EQ(sample, waiting.back());
    EXPECT_EQ(m_link.BytesWaiting(), 0);
    EXPECT_EQ(BoardReceived(), Bytes {0x61});
}

INSTANTIATE_TEST_SUITE_P(Backlogs, NewestSample, ::testing::ValuesIn(kNewestSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing queued the request still goes out, so its answer can arrive later. That byte is
// then the only one waiting and therefore also the newest, which is why the second request takes
// it.
TEST_F(SessionOnPty, NewestSampleWithNothingWaitingLeavesTheSampleAlone)
{
    unsigned char sample = 0x77;
    EXPECT_FALSE(m_session.RequestNewestSample(sample));
    EXPECT_EQ(sample, 0x77);
    EXPECT_EQ(BoardReceived(), Bytes {0x61});
    BoardSends({0x41});
    ASSERT_TRUE(m_session.RequestNewestSample(sample));
    EXPECT_EQ(sample, 0x41) << "an answer late by less than a request still comes in order";
}

} // namespace
