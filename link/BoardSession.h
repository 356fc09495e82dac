#pragma once

#include "link/SerialLink.h"

#include <array>
#include <chrono>

enum class IdentifyResult { NoReply, WrongReply, Identified };

// The Zorvik board's three commands, spoken over an open link. Holds only
// the link it speaks through; keeps nothing between calls.
class BoardSession {
public:
    static constexpr unsigned char kIdentifyCommand = 0x64;       // "d"
    static constexpr unsigned char kSelectChannelCommand = 0x63;  // "c"
    static constexpr unsigned char kSampleRequest = 0x61;         // "a"
    static constexpr std::array<unsigned char, 7> kIdentificationAnswer{'Z', 'o', 'r', 'v', 'i', 'k', 0x00};
    static constexpr std::chrono::milliseconds kIdentifyPause{500};
    static constexpr int kIdentifyReplyLimit = 50;
    static constexpr std::chrono::milliseconds kSamplePause{1};
    static constexpr int kSampleReadLimit = 1;
    static constexpr int kStaleAnswerChunk = 64;
    static constexpr int kLowestChannel = 0;
    static constexpr int kHighestChannel = 7;

    explicit BoardSession(CSerialLink& link);

    IdentifyResult Identify();
    void SelectChannel(int channel);
    // true and sample set when a byte was waiting; sample untouched otherwise.
    bool RequestSample(unsigned char& sample);
    // As RequestSample, but when several answers are waiting (the board has
    // caught up after a stall, or the line hands bytes on in bursts) the
    // newest is the sample and the older ones are dropped, so that a reading
    // is never shown late for good. Reads only the bytes waiting after the
    // pause: a board that floods the line cannot keep it reading.
    bool RequestNewestSample(unsigned char& sample);

private:
    void SendByte(unsigned char value);
    void SendSampleRequest();

    CSerialLink& m_link;
};
