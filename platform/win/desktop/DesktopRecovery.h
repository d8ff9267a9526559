// Keeps the user's desktop safe while a program changes it (desktop playback).
//
// Save, called before anything is changed, records what the desktop is now: the
// registry's wallpaper value (whether there is one, and its text), the desktop
// colour and the published root background (a wallpaper another program set).
// The record is kept in memory and in a store file of its own beside the per-user
// registry (its path with "-desktop-recovery" added), under "\Software\Vantaro\Desktop
// Recovery", with the owning process (pid and start time) and the X display. It is
// synced to disk before the desktop changes only when the registry holds a wallpaper
// value that desktop playback empties: that value outlives the system, the rest of
// the desktop (the colour, a published background) lives on the X server and goes
// with it, so a record of only that need not wait for the disk.
//
// Restore, called after the colour and wallpaper have been set back, puts a
// published background of another program back exactly (the same pixmap and
// properties; a plain desktop is already exact by its colour) and drops the record
// (on a thread of its own: the store is synced to disk; the next Save, or Flush,
// waits for it).
//
// RecoverAbandoned, called when a program that uses these services starts, finds a
// record whose owner died (also one an earlier version kept in the registry itself) (on this display) and restores the desktop from it: the
// wallpaper value, the desktop colour (applied to the root window), then the
// published background, and has the desktop windows of a desktop environment
// paint themselves again (the dead program may have drawn onto them); then drops
// the record. Records of running owners are left.
// Save raises RegistryStoreError when the record cannot be written (nothing of the
// desktop has changed then); Restore and RecoverAbandoned raise nothing.
// GUI thread only.
#pragma once

#include <string>

namespace vantaro {

class RegistryStore;

class DesktopRecovery {
public:
    static void Save();
    static void Restore();
    // Returns once a record dropped by Restore is gone from the store.
    static void Flush();
    // Whether a record was found and applied.
    static bool RecoverAbandoned();
    // The key of the record, and the store that holds it.
    static const char* Key();
    static RegistryStore& Store();
};

}  // namespace vantaro
