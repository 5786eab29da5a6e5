/*
 * Translates serial line settings between DCB records and termios attributes, using the same small
 * tables for both directions. ApplyDcb checks the whole record first, then makes the attributes
 * raw and lays speed, framing and flow control over them. DcbFromAttributes reads the same bits
 * back and fills in fixed values where termios holds nothing. The advertised rates come from the
 * rate table too, so a rate added there is settable, readable and reported at once.
 */
#include "platform/win32/comm_state.h"

namespace win32 {
namespace {

struct Rate {
    DWORD rate;
    speed_t speed;
    DWORD flag;
};

// Rates match exactly: 9600 is found, while 14400 is not and makes ApplyDcb fail. The speed
// constants are codes that need not equal the rate, hence the separate column.
constexpr Rate kRates[] = {
    {75, B75, BAUD_075},         {110, B110, BAUD_110},       {134, B134, BAUD_134_5},
    {150, B150, BAUD_150},       {300, B300, BAUD_300},       {600, B600, BAUD_600},
    {1200, B1200, BAUD_1200},    {1800, B1800, BAUD_1800},    {2400, B2400, BAUD_2400},
    {4800, B4800, BAUD_4800},    {9600, B9600, BAUD_9600},    {19200, B19200, BAUD_19200},
    {38400, B38400, BAUD_38400}, {57600, B57600, BAUD_57600}, {115200, B115200, BAUD_115200},
};

struct DataBits {
    BYTE size;
    tcflag_t flag;
};

constexpr DataBits kDataBits[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

struct Parity {
    BYTE parity;
    tcflag_t flags;
};

// All the bits that parity may use: cleared before a new parity is set, and isolated when one is
// read back.
constexpr tcflag_t kParityMask = PARENB | PARODD | CMSPAR;
// CMSPAR makes the parity bit constant, and PARODD then chooses mark (set) or space (clear)
// instead of odd or even.
constexpr Parity kParities[] = {
    {NOPARITY, 0},
    {ODDPARITY, PARENB | PARODD},
    {EVENPARITY, PARENB},
    {MARKPARITY, PARENB | CMSPAR | PARODD},
    {SPACEPARITY, PARENB | CMSPAR},
};

constexpr BYTE kDefaultXon = 0x11;
constexpr BYTE kDefaultXoff = 0x13;
constexpr WORD kDefaultXonLim = 2048;
constexpr WORD kDefaultXoffLim = 512;

const Rate* FindRate(DWORD rate) {
    for (const Rate& entry : kRates) {
        if (entry.rate == rate) return &entry;
    }
    return nullptr;
}

// For example, 8 data bits with 1.5 stop bits and 5 data bits with 2 are refused; 7 with 2 passes,
// and one stop bit goes with any size from 5 to 8.
bool ValidFraming(const DCB& dcb) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) return false;
    // 1.5 stop bits go with 5 data bits only, and 2 stop bits never do.
    if (dcb.StopBits == ONE5STOPBITS) return dcb.ByteSize == 5;
    if (dcb.StopBits == TWOSTOPBITS) return dcb.ByteSize != 5;
    return true;
}

}  // namespace

DWORD SettableRateFlags() {
    DWORD flags = 0;
    for (const Rate& entry : kRates) flags |= entry.flag;
    return flags;
}

bool ApplyDcb(const DCB& dcb, termios& attributes) {
    const Rate* rate = FindRate(dcb.BaudRate);
    // The checks come before the first change, so attributes are untouched when the result is
    // false.
    if (rate == nullptr || !ValidFraming(dcb)) return false;
    const bool softwareFlow = dcb.fOutX != 0 || dcb.fInX != 0;
    // Equal characters could not tell stop from go. Without software flow control they are not
    // used, so equal ones are let through.
    if (softwareFlow && dcb.XonChar == dcb.XoffChar) return false;

    MakeRaw(attributes);
    cfsetispeed(&attributes, rate->speed);
    cfsetospeed(&attributes, rate->speed);

    // The old fields must be cleared before new bits are added. CSIZE is a field of several bits:
    // on Linux a leftover CS7 combined with CS6 would read as CS8.
    tcflag_t control = attributes.c_cflag & ~(CSIZE | kParityMask | CSTOPB | CRTSCTS);
    for (const DataBits& bits : kDataBits) {
        if (bits.size == dcb.ByteSize) control |= bits.flag;
    }
    for (const Parity& parity : kParities) {
        if (parity.parity == dcb.Parity) control |= parity.flags;
    }
    // termios has one bit for both longer forms; with 5 data bits it stands for 1.5 stop bits,
    // otherwise for 2.
    if (dcb.StopBits != ONESTOPBIT) control |= CSTOPB;
    // CRTSCTS governs both directions, so asking for either turns on both, and DcbFromAttributes
    // then reports both.
    if (dcb.fOutxCtsFlow != 0 || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) control |= CRTSCTS;
    attributes.c_cflag = control | CLOCAL | CREAD;

    tcflag_t input = attributes.c_iflag & ~static_cast<tcflag_t>(INPCK | IXON | IXOFF);
    if (dcb.fParity != 0) input |= INPCK;
    if (dcb.fOutX != 0) input |= IXON;
    if (dcb.fInX != 0) input |= IXOFF;
    attributes.c_iflag = input;
    attributes.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    attributes.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    return true;
}

DCB DcbFromAttributes(const termios& attributes) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    const speed_t speed = cfgetospeed(&attributes);
    for (const Rate& entry : kRates) {
        // A speed outside the table leaves BaudRate at 0.
        if (entry.speed == speed) dcb.BaudRate = entry.rate;
    }
    dcb.fBinary = 1;
    dcb.fParity = (attributes.c_iflag & INPCK) != 0 ? 1 : 0;
    const bool hardwareFlow = (attributes.c_cflag & CRTSCTS) != 0;
    dcb.fOutxCtsFlow = hardwareFlow ? 1 : 0;
    // The lines are raised when a port opens.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = hardwareFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = (attributes.c_iflag & IXON) != 0 ? 1 : 0;
    dcb.fInX = (attributes.c_iflag & IXOFF) != 0 ? 1 : 0;
    dcb.XonLim = kDefaultXonLim;
    dcb.XoffLim = kDefaultXoffLim;
    const tcflag_t size = attributes.c_cflag & CSIZE;
    for (const DataBits& bits : kDataBits) {
        if (bits.flag == size) dcb.ByteSize = bits.size;
    }
    // Without PARENB a leftover PARODD means nothing; masking it out here lets the entry for no
    // parity match.
    const tcflag_t parityFlags = (attributes.c_cflag & PARENB) != 0 ? attributes.c_cflag & kParityMask : 0;
    for (const Parity& parity : kParities) {
        if (parity.flags == parityFlags) dcb.Parity = parity.parity;
    }
    // Needs the ByteSize found above to tell 1.5 stop bits from 2.
    dcb.StopBits = (attributes.c_cflag & CSTOPB) != 0 ? (dcb.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS) : ONESTOPBIT;
    const cc_t xon = attributes.c_cc[VSTART];
    const cc_t xoff = attributes.c_cc[VSTOP];
    dcb.XonChar = static_cast<char>(xon != 0 ? xon : kDefaultXon);
    dcb.XoffChar = static_cast<char>(xoff != 0 ? xoff : kDefaultXoff);
    return dcb;
}

void MakeRaw(termios& attributes) {
    // With IGNPAR and PARMRK off, a byte that fails an enabled parity check is read as 0 rather
    // than dropped or marked.
    attributes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                                   IUCLC | IXANY | IMAXBEL);
    attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    attributes.c_cflag |= CLOCAL | CREAD;
    // One byte satisfies a read; with O_NONBLOCK an empty queue then gives
    // EAGAIN rather than 0, which is kept for a line that has gone.
    attributes.c_cc[VMIN] = 1;
    attributes.c_cc[VTIME] = 0;
}

}  // namespace win32
