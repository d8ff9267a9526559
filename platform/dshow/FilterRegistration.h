// Registers the filters and builders of this folder in the class registry
// (platform/com/ClassRegistry.h): the file source, the two decoders, the audio
// renderer, the video renderer, the overlay mixer (under both of its class ids, never
// chosen by intelligent connect), the capture graph builder, the DVD graph builder, navigator and saved
// navigator state, and the system clock. Idempotent and
// thread-safe; the media graph's registration entry point calls it before the
// graph first looks a class up.
#pragma once

namespace vantaro {

void RegisterFilterClasses();

}  // namespace vantaro
