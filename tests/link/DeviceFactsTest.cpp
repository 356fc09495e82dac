// What --ports tells of a device: its product name from a sysfs tree.
#include "link/DeviceFacts.h"

#include "PortFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

namespace fs = std::filesystem;

// A sysfs of the test's own in which /dev/null stands for a USB serial
// adapter: its char node leads to a tty below the USB interface, below the
// USB device, which may carry a product name.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info {};
        ASSERT_EQ(stat("/dev/null", &info), 0);
        const fs::path root = m_sysfs.path();
        m_usbDevice = root / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
        const fs::path tty = m_usbDevice / "1-2:1.0/ttyUSB0/tty/ttyUSB0";
        fs::create_directories(tty);
        fs::create_directories(root / "dev/char");
        fs::create_symlink(tty, root / "dev/char" /
                                    (std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))));
        std::ofstream(m_usbDevice / "1-2:1.0" / "interface") << "not the product\n";
    }

    TempFolder m_sysfs;
    fs::path m_usbDevice;
};

TEST_F(FakeSysfs, ProductNameIsTheUsbDevicesAboveTheTty)
{
    std::ofstream(m_usbDevice / "product") << "FT232R USB UART\n";
    std::ofstream(m_usbDevice / "manufacturer") << "FTDI\n";
    EXPECT_EQ(DeviceFacts::ProductName("/dev/null", m_sysfs.path()), "FT232R USB UART");
}

TEST_F(FakeSysfs, DeviceWithoutProductNameHasNone)
{
    EXPECT_EQ(DeviceFacts::ProductName("/dev/null", m_sysfs.path()), "");
    EXPECT_EQ(DeviceFacts::ProductName(m_sysfs.path() + "/no-such-device", m_sysfs.path()), "");
}

} // namespace
