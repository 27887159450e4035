// The 64-bit ActiveX control of the demo payload: a loadable module exporting the registration entry
// point, so that registration finds it and, with no registration tool on the system, stops there.
extern "C" __attribute__((visibility("default"))) long DllRegisterServer() { return 0; }
