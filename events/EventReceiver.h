#pragma once
// Base of objects that register event handlers. The address of this base subobject is the
// receiver's identity in every event.

namespace Tamsu {

class CEventReceiver {};

} // namespace Tamsu
