// Message boxes as GtkMessageDialog, modal over their owner.
#include "platform/Styles.h"
#include "platform/backends/gtk/GtkInternal.h"

#include <memory>

namespace tv::platform::gtkb {

namespace {

constexpr int kRetryResponse = 1; // GTK has no stock answer for "Retry"
constexpr int kCopyResponse = 2;  // the Copy button of a box that shows a secret

// GTK 3 message boxes show no icon by themselves; ours say at a glance what kind of message
// it is, as people expect from an error or a question.
const char* iconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return "dialog-error";
    case MessageBoxIcon::Question:
        return "dialog-question";
    case MessageBoxIcon::Warning:
        return "dialog-warning";
    case MessageBoxIcon::Information:
        return "dialog-information";
    case MessageBoxIcon::None:
        break;
    }
    return nullptr;
}

GtkMessageType messageType(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return GTK_MESSAGE_ERROR;
    case MessageBoxIcon::Question:
        return GTK_MESSAGE_QUESTION;
    case MessageBoxIcon::Warning:
        return GTK_MESSAGE_WARNING;
    case MessageBoxIcon::Information:
        return GTK_MESSAGE_INFO;
    case MessageBoxIcon::None:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

} // namespace


int runMessageBox(GtkWindow* owner, const MessageBoxRequest& request) {
    GtkButtonsType stock = GTK_BUTTONS_NONE;
    switch (request.buttons) {
    case MessageBoxButtons::Ok:
        stock = GTK_BUTTONS_OK;
        break;
    case MessageBoxButtons::OkCancel:
        stock = GTK_BUTTONS_OK_CANCEL;
        break;
    case MessageBoxButtons::YesNo:
        stock = GTK_BUTTONS_YES_NO;
        break;
    case MessageBoxButtons::YesNoCancel:
    case MessageBoxButtons::RetryCancel:
        break; // added below
    }
    // The text goes through "%s": a '%' in it is shown, never read as a format.
    TopLevelPtr dialog(gtk_message_dialog_new(
        owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        messageType(request.icon), stock, "%s", utf8(request.text).c_str()));
    GtkDialog* d = GTK_DIALOG(dialog.get());
    if (request.buttons == MessageBoxButtons::YesNoCancel)
        gtk_dialog_add_buttons(d, "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                               GTK_RESPONSE_CANCEL, nullptr);
    else if (request.buttons == MessageBoxButtons::RetryCancel)
        gtk_dialog_add_buttons(d, "_Retry", kRetryResponse, "_Cancel", GTK_RESPONSE_CANCEL,
                               nullptr);
    int firstAnswer = GTK_RESPONSE_OK;
    if (request.buttons == MessageBoxButtons::YesNo ||
        request.buttons == MessageBoxButtons::YesNoCancel)
        firstAnswer = GTK_RESPONSE_YES;
    else if (request.buttons == MessageBoxButtons::RetryCancel)
        firstAnswer = kRetryResponse;
    gtk_dialog_set_default_response(d, firstAnswer);
    if (const char* icon = iconName(request.icon)) {
        GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        gtk_widget_show(image);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog.get()), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    // The text can be selected and copied, as people expect of a message they may need to quote
    // (a database error, say); the answer buttons keep the first focus. A text that holds a
    // secret cannot be selected (a selection would sit on PRIMARY with no end): its Copy button
    // puts the secret alone on the clipboard, as a secret that clears itself.
    const bool secret = request.secretLifetimeMs != 0;
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog.get()));
    const Owned<GList, g_list_free> texts(gtk_container_get_children(GTK_CONTAINER(area)));
    for (GList* item = texts.get(); item; item = item->next)
        if (GTK_IS_LABEL(item->data))
            gtk_label_set_selectable(GTK_LABEL(item->data), !secret);
    if (secret)
        gtk_dialog_add_button(d, "_Copy", kCopyResponse);
    if (GtkWidget* first = gtk_dialog_get_widget_for_response(d, firstAnswer))
        gtk_widget_grab_focus(first);
    gtk_window_set_title(GTK_WINDOW(dialog.get()), utf8(request.title).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog.get()),
                            owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog.get()), owner != nullptr);
    focusWhenMapped(dialog.get());

    int response = 0;
    while ((response = gtk_dialog_run(d)) == kCopyResponse)
        putSecretOnClipboard(gtk_widget_get_display(dialog.get()), utf8(request.secret),
                             request.secretLifetimeMs);
    dialog.reset();
    switch (response) {
    case GTK_RESPONSE_OK:
        return IDOK;
    case GTK_RESPONSE_YES:
        return IDYES;
    case GTK_RESPONSE_NO:
        return IDNO;
    case kRetryResponse:
        return IDRETRY;
    case GTK_RESPONSE_CANCEL:
        return IDCANCEL;
    default:
        break;
    }
    // Closed without a choice (Esc, the close box): the answer that changes nothing.
    switch (request.buttons) {
    case MessageBoxButtons::Ok:
        return IDOK; // the only answer the box offers
    case MessageBoxButtons::YesNo:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace tv::platform::gtkb
