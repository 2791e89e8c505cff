#pragma once
// Base of objects that raise events; a handler receives the sender through it.

namespace Tamsu {

class CEventSource {};

} // namespace Tamsu
