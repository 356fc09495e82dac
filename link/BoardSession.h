#pragma once

#include "link/SerialLink.h"

#include <array>
#include <chrono>

enum class IdentifyResult { NoReply, WrongReply, Identified };

// The Zorvik board's three commands, spoken over an open link. Holds only
// the link it speaks through; keeps nothing between calls.
class BoardSession {
public:
    static constexpr unsigned char kIdentifyCommand = 0x64;      // "d"
    static constexpr unsigned char kSelectChannelCommand = 0x63; // "c"
    static constexpr unsigned char kSampleRequest = 0x61;        // "a"
    static constexpr std::array<unsigned char, 7> kIdentificationAnswer {
        'Z', 'o', 'r', 'v', 'i', 'k', 0x00};
    static constexpr std::chrono::milliseconds kIdentifyPause{500};
    static constexpr int kIdentifyReplyLimit = 50;
    static constexpr std::chrono::milliseconds kSamplePause{1};
    static constexpr int kSampleReadLimit = 1;
    static constexpr int kLowestChannel = 0;
    static constexpr int kHighestChannel = 7;

    explicit BoardSession(CSerialLink& link);

    IdentifyResult Identify();
    void SelectChannel(int channel);
    // true and sample set when a byte was waiting; sample untouched otherwise.
    bool RequestSample(unsigned char& sample);

private:
    void SendByte(unsigned char value);

    CSerialLink& m_link;
};
