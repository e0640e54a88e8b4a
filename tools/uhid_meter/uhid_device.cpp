/*
 * Plays the device side of a HID device through a descriptor on /dev/uhid. Plugging opens it and
 * writes a create event; from then on each read takes one kernel event and turns it into a
 * request, and the answer methods write a reply under that request's id. The descriptor is the
 * only state: -1 means unplugged, and reading or answering then fails at once.
 */
#include "uhid_device.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tessaro::uhid {

namespace {

// BUS_USB from linux/input.h: hidapi then names the device by the name given here.
constexpr std::uint16_t kBusUsb = 0x03;

// One write hands over one whole event, so a short count is a failure just as -1 is.
bool WriteEvent(int fd, const uhid_event& event) {
    const ssize_t written = ::write(fd, &event, sizeof(event));
    return written == static_cast<ssize_t>(sizeof(event));
}

// Cuts the text to fit and ends it with a null byte: with `room` 64, a text of 70 characters keeps
// its first 63. `room` must be at least 1, or `room - 1` wraps round.
void CopyText(const std::string& text, std::uint8_t* to, std::size_t room) {
    const std::size_t n = std::min(text.size(), room - 1);
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

}  // namespace

UhidDevice::~UhidDevice() {
    Unplug();
}

bool UhidDevice::Plug(const UhidDeviceIdentity& identity, std::string& error) {
    // Drops a device still held, so that its descriptor is not lost when fd_ is overwritten; a
    // failed call therefore leaves the object unplugged.
    Unplug();
    // rd_data holds HID_MAX_DESCRIPTOR_SIZE bytes, so this check bounds the copy further down.
    if (identity.descriptor.size() > HID_MAX_DESCRIPTOR_SIZE) {
        error = "report descriptor too long";
        return false;
    }
    fd_ = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
        return false;
    }
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req& create = event.u.create2;
    CopyText(identity.name, create.name, sizeof(create.name));
    CopyText("tessaro-uhid-meter", create.phys, sizeof(create.phys));
    CopyText(identity.uniq, create.uniq, sizeof(create.uniq));
    create.rd_size = static_cast<std::uint16_t>(identity.descriptor.size());
    create.bus = kBusUsb;
    create.vendor = identity.vendorId;
    create.product = identity.productId;
    create.version = 0x0100;
    std::copy(identity.descriptor.begin(), identity.descriptor.end(), create.rd_data);
    if (!WriteEvent(fd_, event)) {
        // errno is read before close, which may change it.
        error = std::string("cannot create the uhid device: ") + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void UhidDevice::Unplug() {
    if (fd_ < 0)
        return;
    uhid_event event{};
    event.type = UHID_DESTROY;
    WriteEvent(fd_, event);
    ::close(fd_);  // closing alone would destroy it too
    fd_ = -1;
}

// The descriptor is opened without O_NONBLOCK, so this waits for an event unless the caller has
// polled first. Event types not handled here still return a request, of kind Other, which keeps
// them apart from a failed read.
std::optional<UhidRequest> UhidDevice::Read() {
    if (fd_ < 0)
        return std::nullopt;
    uhid_event event{};
    const ssize_t got = ::read(fd_, &event, sizeof(event));
    if (got <= 0)
        return std::nullopt;
    UhidRequest request;
    switch (event.type) {
        case UHID_GET_REPORT:
            request.kind = UhidRequest::Kind::GetReport;
            request.requestId = event.u.get_report.id;
            request.reportId = event.u.get_report.rnum;
            request.inputReport = event.u.get_report.rtype == UHID_INPUT_REPORT;
            break;
        case UHID_SET_REPORT: {
            const uhid_set_report_req& set = event.u.set_report;
            request.kind = UhidRequest::Kind::SetReport;
            request.requestId = set.id;
            request.reportId = set.rnum;
            request.data.assign(set.data,
                                set.data + std::min<std::size_t>(set.size, UHID_DATA_MAX));
            break;
        }
        case UHID_OUTPUT: {
            const uhid_output_req& output = event.u.output;
            request.kind = UhidRequest::Kind::Output;
            request.data.assign(output.data,
                                output.data + std::min<std::size_t>(output.size, UHID_DATA_MAX));
            // An output event has no report number field, so the id is the first data byte, or 0
            // when there is none.
            request.reportId = request.data.empty() ? 0 : request.data[0];
            break;
        }
        default:
            break;
    }
    return request;
}

bool UhidDevice::AnswerGetReport(std::uint32_t requestId, std::span<const std::uint8_t> report) {
    if (fd_ < 0)
        return false;
    uhid_event event{};
    event.type = UHID_GET_REPORT_REPLY;
    uhid_get_report_reply_req& reply = event.u.get_report_reply;
    reply.id = requestId;
    const std::size_t size = std::min<std::size_t>(report.size(), UHID_DATA_MAX);
    // An empty report goes out as EIO with size 0, so the waiting caller gets an error instead of
    // a timeout.
    reply.err = report.empty() ? EIO : 0;
    reply.size = static_cast<std::uint16_t>(size);
    std::copy_n(report.begin(), size, reply.data);
    return WriteEvent(fd_, event);
}

bool UhidDevice::AnswerSetReport(std::uint32_t requestId, bool ok) {
    if (fd_ < 0)
        return false;
    uhid_event event{};
    event.type = UHID_SET_REPORT_REPLY;
    event.u.set_report_reply.id = requestId;
    event.u.set_report_reply.err = ok ? 0 : EIO;
    return WriteEvent(fd_, event);
}

}  // namespace tessaro::uhid
