/*
 * Wraps the platform message box: each function passes the owner's window, the text and the title
 * with a button set and an icon, and askYesNo turns the pressed button into a bool.
 */
#include "toolkit/dialogs/MessageBox.h"

#include "platform/Styles.h"
#include "platform/System.h"
#include "toolkit/core/Component.h"

namespace tv {

namespace {

std::uint32_t iconFlags(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return platform::MB_ICONINFORMATION;
    case MessageKind::Warning:
        return platform::MB_ICONWARNING;
    case MessageKind::Error:
        return platform::MB_ICONERROR;
    }
    // Reached only by a value outside the three kinds.
    return platform::MB_ICONINFORMATION;
}

} // namespace

void showMessageBox(const Component& owner, std::wstring_view text, MessageKind kind,
                    std::wstring_view title) {
    platform::messageBox(owner.getHandle(), text, title, platform::MB_OK | iconFlags(kind));
}

void showSecretMessage(const Component& owner, std::wstring_view text, std::wstring_view secret,
                       MessageKind kind, unsigned lifetimeMs, std::wstring_view title) {
    platform::messageBox(owner.getHandle(), text, title, platform::MB_OK | iconFlags(kind),
                         lifetimeMs, secret);
}

bool askYesNo(const Component& owner, std::wstring_view text, std::wstring_view title) {
    // Any answer other than IDYES gives false.
    return platform::messageBox(owner.getHandle(), text, title,
                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

} // namespace tv
