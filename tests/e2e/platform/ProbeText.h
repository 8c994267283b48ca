#pragma once
// The probe's text field: the layer's "EDIT" control when it is there, otherwise a minimal
// self-drawn stand-in that collects typed characters and tells its parent like an EDIT does
// (Command, EN_UPDATE, after every change).

namespace tv::platform {

extern const wchar_t* const kTextClass;
void registerProbeText();

} // namespace tv::platform
