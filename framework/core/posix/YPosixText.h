#pragma once

#include "framework/core/YString.h"

#include <string>

// Text at the POSIX system seam: the system takes and gives UTF-8, but a
// file name is any string of bytes. So that every name listed can be used
// again, YPosixFromUtf8 decodes well-formed UTF-8 only and keeps each byte
// of an ill-formed part (overlong forms and encoded surrogates included) as
// the unpaired low surrogate U+DC00 + byte (bytes 0x80-0xFF); YPosixUtf8
// writes such a unit back as its byte and any other unpaired surrogate as
// U+FFFD. The mapping is one to one: no two byte names give the same text,
// and no ill-formed sequence decodes to "/", "." or NUL.
std::string YPosixUtf8(const YString& text);
YString YPosixFromUtf8(const char* text);
