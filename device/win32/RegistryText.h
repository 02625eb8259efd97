#pragma once
#include <string>

// The text a registry value holds, from the type and the bytes the registry gave: a REG_SZ whose
// last byte is NUL, up to its first NUL. Any other type, and a string the registry holds without
// its NUL, give "" (the copy counts as never written).
std::string TextOfRegistryValue(unsigned long type, const unsigned char* data, unsigned long size);
