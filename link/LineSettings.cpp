#include "link/LineSettings.h"

#include <cerrno>

namespace {

struct RateCode {
    int baudRate;
    speed_t code;
};

constexpr RateCode kRateCodes[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

bool FindRateCode(int baudRate, speed_t& code)
{
    for (const RateCode& entry : kRateCodes) {
        if (entry.baudRate == baudRate) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

bool ReadSettings(int fd, termios& settings)
{
    int result = 0;
    do {
        result = tcgetattr(fd, &settings);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool WriteSettings(int fd, const termios& settings)
{
    int result = 0;
    do {
        result = tcsetattr(fd, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Every byte value is data to the board: nothing may be echoed, translated,
// stripped, marked, held back for a line end or taken as a signal or as
// XON/XOFF (Linux turns XON/XOFF on for a new terminal).
void MakeBinaryClean(termios& settings)
{
    settings.c_iflag &=
        ~(IGNBRK | BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
    settings.c_oflag &= ~(OPOST | ONLCR | OCRNL | ONOCR | ONLRET | OLCUC);
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOPRT | ECHOKE | ISIG | IEXTEN | XCASE);
    settings.c_cflag |= CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}

void SetRateAndDataBits(termios& settings, speed_t code)
{
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS8;
    cfsetispeed(&settings, code);
    cfsetospeed(&settings, code);
}

// tcsetattr succeeds when any part of a change was taken, so what matters to
// the board is read back.
bool TookEffect(int fd, speed_t code)
{
    termios now{};
    if (!ReadSettings(fd, now))
        return false;
    return cfgetospeed(&now) == code && (now.c_cflag & CSIZE) == CS8 && (now.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
           (now.c_iflag & (IXON | IXOFF)) == 0 && (now.c_oflag & OPOST) == 0;
}

}  // namespace

bool ApplyLineSettings(int fd, int baudRate, termios& found)
{
    speed_t code = B0;
    if (!FindRateCode(baudRate, code) || !ReadSettings(fd, found))
        return false;
    termios settings = found;
    SetRateAndDataBits(settings, code);
    MakeBinaryClean(settings);
    if (WriteSettings(fd, settings) && TookEffect(fd, code))
        return true;
    RestoreLineSettings(fd, found);  // part of a change may have been taken
    return false;
}

void RestoreLineSettings(int fd, const termios& found)
{
    WriteSettings(fd, found);
}
