#pragma once

#include "link/SerialLink.h"

#include "PortFolder.h"
#include "PortProbe.h"
#include "PtyPeer.h"

#include <chrono>
#include <gtest/gtest.h>

// A link opened on COM1 at 19200 baud, whose board is played by the test on
// the master of a pseudo-terminal.
class OpenLinkOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.IsReady());
        ASSERT_TRUE(m_folder.LinkPort(1, m_peer.SlavePath()));
        ASSERT_TRUE(m_link.Open(1, 19200));
    }

    // Bytes from the board, waited for until the link counts them all.
    void BoardSends(const Bytes& bytes)
    {
        const int expected = m_link.BytesWaiting() + static_cast<int>(bytes.size());
        ASSERT_TRUE(m_peer.Send(bytes));
        ASSERT_TRUE(WaitUntil([&] { return m_link.BytesWaiting() == expected; }, std::chrono::milliseconds(2000)));
    }

    PtyPeer m_peer;
    PortFolder m_folder;
    CSerialLink m_link;
};
