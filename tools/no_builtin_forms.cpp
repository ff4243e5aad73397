// The table of built-in forms for the tool that makes it: empty, so that everything the
// tool decodes is decoded from its file.
#include "platform/builtin_forms.h"

const BuiltinForm* FindBuiltinForm(const char*, uint64_t) { return nullptr; }
