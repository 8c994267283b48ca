#pragma once
// Message boxes for screens and dialogs: the one way the program tells the user something in a
// box of its own or asks a yes/no question. Each box is modal over the owner's top-level window
// (disabled while the box is up) and drawn by the platform, so it looks like the desktop's.

#include <string_view>

namespace tv {

class Component;

enum class MessageKind { Information, Warning, Error };

// Shows `text` with the icon of `kind` and an OK button; returns when the user closed it.
void showMessageBox(const Component& owner, std::wstring_view text, MessageKind kind,
                    std::wstring_view title = L"");

// The same for a text that holds `secret` (a password shown on request): the text cannot be
// selected, and the box's Copy button puts `secret` on the clipboard only as a secret, cleared
// after `lifetimeMs`.
void showSecretMessage(const Component& owner, std::wstring_view text, std::wstring_view secret,
                       MessageKind kind, unsigned lifetimeMs, std::wstring_view title = L"");

// Asks a question with Yes and No; true only for Yes (closing the box answers No).
bool askYesNo(const Component& owner, std::wstring_view text, std::wstring_view title = L"");

// What a list screen says when an action needs a selected row and there is none.
inline constexpr const wchar_t* noSelectionMessage = L"No record is currently selected";

// The title of a list screen's box that shows why a statement failed or was refused.
inline constexpr const wchar_t* databaseErrorTitle = L"Database error";

} // namespace tv
