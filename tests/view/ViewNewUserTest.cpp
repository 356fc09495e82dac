// A new user's first Connect: no port folder yet, the board on a by-id link.
#include "BoardFixture.h"
#include "PrivateDeviceTree.h"

#include <filesystem>

namespace {

constexpr std::uint8_t kIdentify = 0x64;
constexpr std::uint8_t kSelect = 0x63;

class ViewNewUserTest : public BoardFixture {
protected:
    // The base setup comes first because the folder path is built from the ports directory.
    void SetUp() override
    {
        BoardFixture::SetUp();
        ASSERT_FALSE(devices.Path().empty());
        place.emplace(Folder(), devices.Path());
    }

    void TearDown() override
    {
        BoardFixture::TearDown();
        other.Stop();
    }

    std::string Folder() const { return ports.path() + "/home/.config/ostrel2/ports"; }
    std::string LinkTextOf(int port) const
    {
        std::error_code error;
        // With an error code the call does not throw: a missing link gives an empty string, which
        // then fails the comparison in the test.
        return std::filesystem::read_symlink(Folder() + "/COM" + std::to_string(port), error).string();
    }

    // Ends disconnected, so calls can follow one another on different ports. The index counts from
    // 0, so index 1 is COM2.
    void ConnectAndDisconnect(int portIndex)
    {
        boxes.clear();
        Connect(portIndex, 1);
        ASSERT_EQ(boxes.size(), 1u) << "COM" << portIndex + 1;
        EXPECT_EQ(boxes[0].text, "Connected with Zorvik") << "COM" << portIndex + 1;
        view->OnDisconnect();
    }

    PrivateDeviceTree devices;
    SimulatorProcess other;
};

TEST_F(ViewNewUserTest, PresetsReachTheBoardAndItKeepsComOneWhenAnotherComes)
{
    const std::string board = devices.ByIdPath("usb-Zorvik_Board_0001-if00");
    ASSERT_TRUE(sim.StartAt(board, ports.path() + "/board.log", {}));

    ConnectAndDisconnect(0);
    EXPECT_EQ(presetsSeen, std::make_pair(0, 1)) << "the dialog opens on COM1 and 19200";
    EXPECT_EQ(BytesReceivedAfterSettling(3), (Bytes {kIdentify, kSelect, 0x00}));
    EXPECT_EQ(LinkTextOf(1), board);

    // A name that sorts before the first board's: numbers go by arrival.
    const std::string second = devices.ByIdPath("usb-Another_Board-if00");
    ASSERT_TRUE(other.StartAt(second, ports.path() + "/other.log", {}));
    ConnectAndDisconnect(1);
    // Read from the second board's own log, which proves that COM2 led to it and not to the first
    // board.
    EXPECT_EQ(other.ReceivedBytes().front(), kIdentify);
    EXPECT_EQ(LinkTextOf(2), second);

    ConnectAndDisconnect(0);
    // The first board's log holds three bytes from each of its two connects; the connect to COM2
    // between them added none.
    EXPECT_EQ(BytesReceivedAfterSettling(6).size(), 6u) << "COM1 still leads to the first board";
    EXPECT_EQ(LinkTextOf(1), board);
}

} // namespace
