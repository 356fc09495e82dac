#include "link/BoardSession.h"

#include <algorithm>
#include <thread>

BoardSession::BoardSession(CSerialLink& link) : m_link(link)
{
}

IdentifyResult BoardSession::Identify()
{
    SendByte(kIdentifyCommand);
    std::this_thread::sleep_for(kIdentifyPause);
    if (m_link.BytesWaiting() == 0)
        return IdentifyResult::NoReply;
    // Only what is there now is read; anything beyond the limit stays
    // queued and is taken by later reads as samples.
    std::array<unsigned char, kIdentifyReplyLimit> reply {};
    const int received = m_link.ReadBytes(reply.data(), kIdentifyReplyLimit);
    const bool complete = received >= static_cast<int>(kIdentificationAnswer.size());
    if (complete && std::equal(kIdentificationAnswer.begin(), kIdentificationAnswer.end(), reply.begin()))
        return IdentifyResult::Identified;
    return IdentifyResult::WrongReply;
}

void BoardSession::SelectChannel(int channel)
{
    SendByte(kSelectChannelCommand);
    SendByte(static_cast<unsigned char>(channel));
}

bool BoardSession::RequestSample(unsigned char& sample)
{
    SendByte(kSampleRequest);
    std::this_thread::sleep_for(kSamplePause);
    unsigned char answer = 0;
    if (m_link.ReadBytes(&answer, kSampleReadLimit) != kSampleReadLimit)
        return false;
    sample = answer;
    return true;
}

void BoardSession::SendByte(unsigned char value)
{
    m_link.WriteBytes(&value, 1);
}
