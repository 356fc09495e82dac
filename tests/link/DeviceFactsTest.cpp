// What --ports tells of a device: its product name from a sysfs tree.
#include "link/DeviceFacts.h"

#include "PortFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A sysfs of the test's own in which /dev/null stands for a USB serial
// adapter: its char node leads to a tty below the USB interface, below the
// USB device, which may carry a product name.
class FakeSysfs : public ::testing::Test {
protected:
    // Lays out the folders first, then the link to them, then a decoy file. No product name is
    // written, so each test adds the files it needs.
    void SetUp() override
    {
        struct stat info {};
        ASSERT_EQ(stat("/dev/null", &info), 0);
        const fs::path root = m_sysfs.path();
        m_usbDevice = root / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
        const fs::path tty = m_usbDevice / "1-2:1.0/ttyUSB0/tty/ttyUSB0";
        fs::create_directories(tty);
        fs::create_directories(root / "dev/char");
        // The link is named by the device number, major:minor, taken from st_rdev: /dev/null is
        // 1:3 on Linux. Reading it with stat keeps the name in step with the device the tests ask
        // about.
        fs::create_symlink(tty, root / "dev/char" /
                                    (std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))));
        // A text file on the way up from the tty to the USB device; its content must not be taken
        // for the product name.
        std::ofstream(m_usbDevice / "1-2:1.0" / "interface") << "not the product\n";
    }

    TempFolder m_sysfs;
    fs::path m_usbDevice;
};

TEST_F(FakeSysfs, ProductNameIsTheUsbDevicesAboveTheTty)
{
    std::ofstream(m_usbDevice / "product") << "FT232R USB UART\n";
    std::ofstream(m_usbDevice / "manufacturer") << "FTDI\n";
    // The file ends in a newline and the answer does not. The manufacturer beside it is not mixed
    // in.
    EXPECT_EQ(DeviceFacts::ProductName("/dev/null", m_sysfs.path()), "FT232R USB UART");
}

TEST_F(FakeSysfs, DeviceWithoutProductNameHasNone)
{
    EXPECT_EQ(DeviceFacts::ProductName("/dev/null", m_sysfs.path()), "");
    // A device that does not exist gives the same empty name as one without a product file.
    EXPECT_EQ(DeviceFacts::ProductName(m_sysfs.path() + "/no-such-device", m_sysfs.path()), "");
}

TEST_F(FakeSysfs, LatencyTimerIsTheUsbSerialPortsAboveTheTty)
{
    // Two levels above the tty's own folder, which is ttyUSB0/tty/ttyUSB0 below the interface, and
    // still below the USB device where the product name lies.
    const fs::path port = m_usbDevice / "1-2:1.0/ttyUSB0";
    EXPECT_EQ(DeviceFacts::LatencyTimer("/dev/null", m_sysfs.path()), std::nullopt) << "no timer: none is shown";
    // Only a whole number followed by the newline counts: "16 ms" starts with digits but is
    // refused altogether, not read as 16.
    for (const auto& [text, timer] : {std::pair<const char*, std::optional<int>>{"16\n", 16}, {"1\n", 1},
                                      {"sixteen\n", std::nullopt}, {"16 ms\n", std::nullopt}}) {
        // The unnamed stream truncates the file, and closes it at the end of the statement, so the
        // text is on disk before LatencyTimer reads it.
        std::ofstream(port / "latency_timer") << text;
        EXPECT_EQ(DeviceFacts::LatencyTimer("/dev/null", m_sysfs.path()), timer) << text;
    }
}

// The kernel's lock table as /proc/locks writes it, for a device of its own,
// in a /proc of the test's own.
class LockTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_device) << "stands for a device\n";
        // The file has to exist by now. Its filesystem's device number and its inode are what the
        // lock table knows it by.
        ASSERT_EQ(stat(m_device.c_str(), &m_info), 0);
    }

    // Writes major and minor in hex with at least two digits and the inode in decimal: device 8:1
    // with inode 1234 becomes "08:01:1234".
    std::string Place(ino_t inode) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%02x:%02x:%llu", major(m_info.st_dev), minor(m_info.st_dev),
                      static_cast<unsigned long long>(inode));
        return text;
    }

    // Replaces the whole table on each call, so no line from an earlier case remains, then asks
    // who holds m_device.
    std::optional<DeviceFacts::LockHolder> HolderWith(const std::string& table) const
    {
        std::ofstream(m_proc.path() + "/locks", std::ios::trunc) << table;
        return DeviceFacts::HolderOf(m_device, m_proc.path());
    }

    // Gives the test's /proc an entry for pid, with the command name and a newline in its comm
    // file.
    void RunningAs(pid_t pid, const std::string& command) const
    {
        const fs::path entry = fs::path(m_proc.path()) / std::to_string(pid);
        fs::create_directories(entry);
        std::ofstream(entry / "comm") << command << "\n";
    }

    TempFolder m_folder;
    TempFolder m_proc;
    // Built from m_folder, so it must be declared after it.
    std::string m_device = m_folder.path() + "/ttyUSB0";
    struct stat m_info {};
};

TEST_F(LockTable, OnlyAFlockOnTheDeviceItselfHoldsIt)
{
    const std::string own = Place(m_info.st_ino);
    // The next inode number on the same filesystem, so the two places differ in the inode alone.
    const std::string other = Place(m_info.st_ino + 1);
    EXPECT_FALSE(HolderWith(""));
    EXPECT_FALSE(HolderWith("1: FLOCK  ADVISORY  WRITE 4242 " + other + " 0 EOF\n")) << "another file";
    EXPECT_FALSE(HolderWith("1: POSIX  ADVISORY  WRITE 4242 " + own + " 0 EOF\n")) << "a lock the open does not meet";
    EXPECT_FALSE(HolderWith("1: -> FLOCK  ADVISORY  WRITE 4243 " + own + " 0 EOF\n")) << "a program still waiting";
    // The first line matches neither in kind nor in file; the search must pass over it and take
    // the pid from the second.
    const auto holder = HolderWith("1: POSIX  ADVISORY  WRITE 4241 " + other + " 0 EOF\n"
                                   "2: FLOCK  ADVISORY  WRITE 4242 " + own + " 0 EOF\n");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, 4242);
}

// The holder is named by its command where /proc shows one, and by nothing
// it does not show.
TEST_F(LockTable, TheHolderIsNamedAsProcNamesIt)
{
    const std::string own = Place(m_info.st_ino);
    RunningAs(812, "ModemManager");
    // An entry that a careless lookup of pid 0 would find. The cases below expect no command for
    // pid 0, so it must not be read.
    RunningAs(0, "not a process");
    struct Case {
        const char* what;
        std::string pid;
        pid_t expectedPid;
        std::string expectedCommand;
    } cases[] = {
        {"a holder /proc names", "812", 812, "ModemManager"},
        {"a holder gone since, or hidden from us", "4242", 4242, ""},
        {"a holder in no pid we may see", "0", 0, ""},
        {"a pid that is no number", "x1", 0, ""},
    };
    for (const Case& c : cases) {
        const auto holder = HolderWith("1: FLOCK  ADVISORY  WRITE " + c.pid + " " + own + " 0 EOF\n");
        // Whatever the pid field says, the device is held: an unknown holder gives pid 0 or an
        // empty command, not the absence of a holder.
        ASSERT_TRUE(holder) << c.what;
        EXPECT_EQ(holder->pid, c.expectedPid) << c.what;
        EXPECT_EQ(holder->command, c.expectedCommand) << c.what;
    }
}

TEST_F(LockTable, TheMachinesTableShowsAHoldWhileItLastsAndWhoHasIt)
{
    const int holder = ::open(m_device.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // Asks the machine's real table, as no /proc folder is passed. Having the device open is not
    // yet a hold; only the flock below makes it one.
    EXPECT_FALSE(DeviceFacts::HolderOf(m_device));
    // LOCK_NB makes a lock held elsewhere fail the test at once instead of blocking it.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const auto held = DeviceFacts::HolderOf(m_device);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->pid, ::getpid());
    char ownName[32] = {};
    // Asks the kernel for this thread's name rather than assuming the program's file name, since
    // the kernel keeps at most 15 characters of it.
    ASSERT_EQ(::prctl(PR_GET_NAME, ownName), 0);
    EXPECT_EQ(held->command, ownName);
    ::close(holder);
    // Closing the only descriptor of that open released the flock, so the table no longer shows a
    // holder.
    EXPECT_FALSE(DeviceFacts::HolderOf(m_device));
}

} // namespace
