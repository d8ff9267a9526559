// The media graph's creatable classes, listed once with their friendly names,
// categories (kFilterCategory, kSourceCategory) and merits, and registered in
// the class registry (platform/com/ClassRegistry.h): the filter graph manager,
// the file source, the two decoders, the audio renderer, the video renderer and
// mixing renderer, the overlay mixer (under both of its class ids, never chosen
// by intelligent connect), the layer sources (DVD sub-picture, line-21 and
// subtitle decoders) and the subtitle file source, the sample grabber and the
// null renderer, the file writer, the capture graph builder, the system device
// enumerator and the video and sound device sources it makes, the DVD graph
// builder, navigator and saved navigator state, and the system clock.
//
// Idempotent and thread-safe. Whatever asks the registry for any of them calls it
// first (the components when they make a graph, the test and benchmark mains): a
// graph is itself one of these classes, so no graph can be made, nor look a filter
// up, before they are registered.
#pragma once

namespace vantaro {

void RegisterMediaClasses();

}  // namespace vantaro
