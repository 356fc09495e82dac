/*
 * Speaks the board's single-byte commands over the link. Where an answer is due, the code sleeps a
 * fixed pause and then reads what has arrived. Nothing ties an answer to its request, so a byte
 * that comes late is taken by whichever read runs next.
 */
#include "link/BoardSession.h"

#include <algorithm>
#include <thread>

BoardSession::BoardSession(CSerialLink& link) : m_link(link) {}

IdentifyResult BoardSession::Identify()
{
    SendByte(kIdentifyCommand);
    std::this_thread::sleep_for(kIdentifyPause);
    if (m_link.BytesWaiting() == 0)
        return IdentifyResult::NoReply;
    // Only what is there now is read; anything beyond the limit stays
    // queued and is taken by later reads as samples.
    std::array<unsigned char, kIdentifyReplyLimit> reply{};
    const int received = m_link.ReadBytes(reply.data(), kIdentifyReplyLimit);
    // The trailing zero byte counts as part of the answer, so seven bytes are needed; further
    // bytes in the same reply are ignored.
    const bool complete = received >= static_cast<int>(kIdentificationAnswer.size());
    if (complete && std::equal(kIdentificationAnswer.begin(), kIdentificationAnswer.end(), reply.begin()))
        return IdentifyResult::Identified;
    return IdentifyResult::WrongReply;
}

void BoardSession::SelectChannel(int channel)
{
    // The channel follows as a raw byte: channel 3 goes out as 0x03, not as the character "3".
    SendByte(kSelectChannelCommand);
    SendByte(static_cast<unsigned char>(channel));
}

bool BoardSession::RequestSample(unsigned char& sample)
{
    SendSampleRequest();
    unsigned char answer = 0;
    if (m_link.ReadBytes(&answer, kSampleReadLimit) != kSampleReadLimit)
        return false;
    sample = answer;
    return true;
}

bool BoardSession::RequestNewestSample(unsigned char& sample)
{
    SendSampleRequest();
    int left = m_link.BytesWaiting();
    bool received = false;
    std::array<unsigned char, kStaleAnswerChunk> answers{};
    // With 70 bytes waiting, the reads take 64 and then 6, and the last byte of the second read
    // stays as the sample. If a read fails midway, the newest byte already taken still counts.
    while (left > 0) {
        const int got = m_link.ReadBytes(answers.data(), std::min(left, kStaleAnswerChunk));
        if (got <= 0)
            break;
        sample = answers[static_cast<size_t>(got - 1)];
        received = true;
        left -= got;
    }
    return received;
}

void BoardSession::SendSampleRequest()
{
    SendByte(kSampleRequest);
    std::this_thread::sleep_for(kSamplePause);
}

void BoardSession::SendByte(unsigned char value)
{
    m_link.WriteBytes(&value, 1);
}
