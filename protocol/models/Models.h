#pragma once
// The descriptors of the list of AllModels(); one file each.
struct PagerModelDescriptor;

extern const PagerModelDescriptor kMiraldosModel;
extern const PagerModelDescriptor kTorvekModel;
extern const PagerModelDescriptor kPellwinModel;
extern const PagerModelDescriptor kZunovexModel;
