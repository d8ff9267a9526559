#include "DeferredCalls.h"

#include <QObject>
#include <QTimer>

namespace vantaro {

// The Qt object the waiting calls belong to: they go with it.
class TDeferredCalls::TContext : public QObject {};

TDeferredCalls::TDeferredCalls() : FContext(std::make_unique<TContext>()) {}

TDeferredCalls::~TDeferredCalls() = default;

void TDeferredCalls::Post(std::function<void()> Call) { QTimer::singleShot(0, FContext.get(), std::move(Call)); }

}  // namespace vantaro
