#include "framework/platform/xcb/PointerMotionWatch_p.h"

#include "framework/platform/xcb/XcbConnection_p.h"

#include <QCoreApplication>
#include <QPointer>

#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What this client has asked of root for all master devices, with raw motion
// added: a selection replaces the one before it for the same window and
// devices, and Qt's own may one day include these devices.
std::vector<std::uint32_t> MasksWithRawMotion(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<std::uint32_t> words(1, 0);
    if (auto* reply = xcb_input_xi_get_selected_events_reply(c, xcb_input_xi_get_selected_events(c, root), nullptr)) {
        for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply); it.rem; xcb_input_event_mask_next(&it)) {
            if (it.data->deviceid != XCB_INPUT_DEVICE_ALL_MASTER)
                continue;
            const std::uint32_t* mask = xcb_input_event_mask_mask(it.data);
            words.assign(mask, mask + xcb_input_event_mask_mask_length(it.data));
        }
        std::free(reply);
    }
    if (words.empty())
        words.push_back(0);
    words[0] |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    return words;
}

// The selection request's body: the mask's header, then its words.
std::vector<std::uint32_t> SelectionOf(const std::vector<std::uint32_t>& words)
{
    const xcb_input_event_mask_t head{XCB_INPUT_DEVICE_ALL_MASTER, std::uint16_t(words.size())};
    std::vector<std::uint32_t> body(1 + words.size());
    static_assert(sizeof head == sizeof body[0]);
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + 1, words.data(), words.size() * sizeof words[0]);
    return body;
}

// Asks every screen's root for raw motion; false when the server refused.
bool SelectRawMotion(xcb_connection_t* c)
{
    bool refused = false;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem; xcb_screen_next(&screens)) {
        const xcb_window_t root = screens.data->root;
        const std::vector<std::uint32_t> body = SelectionOf(MasksWithRawMotion(c, root));
        auto cookie = xcb_input_xi_select_events_checked(c, root, 1,
                                                         reinterpret_cast<const xcb_input_event_mask_t*>(body.data()));
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            refused = true;
        }
    }
    return !refused;
}

}  // namespace

PointerMotionWatch::PointerMotionWatch(std::uint8_t xinputOpcode) : m_xinputOpcode(xinputOpcode) {}

PointerMotionWatch* PointerMotionWatch::ForApplication()
{
    // Tried once per application object (tests make several).
    static QPointer<PointerMotionWatch> watch;
    static QPointer<QCoreApplication> triedFor;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || triedFor == app)
        return watch;
    triedFor = app;
    watch = nullptr;
    xcb_connection_t* c = ApplicationXcbConnection();
    if (!c)
        return nullptr;
    // Qt has asked for XInput 2 on this connection already, so the
    // extension's data is at hand without a round trip.
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!xinput || !xinput->present || !SelectRawMotion(c))
        return nullptr;
    watch = new PointerMotionWatch(xinput->major_opcode);
    watch->setParent(app);
    app->installNativeEventFilter(watch);
    return watch;
}

// Raw motion is only ever asked for here, and Qt would read it as a device
// event it is not: it goes no further.
bool PointerMotionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (generic->extension != m_xinputOpcode || generic->event_type != XCB_INPUT_RAW_MOTION)
        return false;
    ++m_motions;
    return true;
}
