#pragma once
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "protocol/ModelTraits.h"
#include "protocol/PageUpdate.h"
#include "protocol/WireCodes.h"

// A broken invariant is a finding like a crash: report where and stop, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

inline bool EmptyOrSome(const std::optional<std::string>& text, bool known) { return !text || text->empty() || known; }

// What READ and LOAD put into the lists: one of the list's own entries or none, and the voice and
// mode lists only on the models that have them.
inline void CheckListsTakeTheirOwnEntries(PagerModel model, const PageUpdate& u) {
    const ModelTraits& traits = TraitsOf(model);
    FUZZ_CHECK(EmptyOrSome(u.baudRate, u.baudRate && baudCode(*u.baudRate)));
    FUZZ_CHECK(EmptyOrSome(u.multiple, u.multiple && multipleCode(*u.multiple)));
    FUZZ_CHECK(EmptyOrSome(u.alert, u.alert && alertCode(model, *u.alert)));
    FUZZ_CHECK(EmptyOrSome(u.alertTime, u.alertTime && alertTimeCode(model, *u.alertTime)));
    FUZZ_CHECK(EmptyOrSome(u.voiceMessage, u.voiceMessage && voiceIndex(model, *u.voiceMessage)));
    FUZZ_CHECK(u.voiceMessage.has_value() == traits.hasVoice);
}
