// How the path library reads the bytes of a text run: UTF-8, where a byte
// that starts no well-formed sequence stands for its Latin-1 character, so
// that no input stalls or skips text. Code that must treat text as this
// renderer draws it reads it through here.
#pragma once

namespace vecpath {

// The code point that starts at p (p < end); p moves past its bytes, one
// byte or more.
unsigned int text_next_codepoint(const char*& p, const char* end);

} // namespace vecpath
