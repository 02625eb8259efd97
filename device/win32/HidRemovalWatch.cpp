#include "device/HidRemovalWatch.h"

// No HID programmers on this build (device/win32/HidTransport.cpp), so no removal to watch for.
struct HidRemovalWatch::Monitor {};

HidRemovalWatch::HidRemovalWatch(std::function<void()>, QObject* parent) : QObject(parent), monitor_(std::make_unique<Monitor>()) {}

HidRemovalWatch::~HidRemovalWatch() = default;

bool HidRemovalWatch::Watching() const { return false; }
