// Lets shell completion offer the names of the enumeration options.
#pragma once

namespace ml::cmd {

// Registers, once, the resolver that knows the binder's enumeration values.
void registerEnumCompletions();

}  // namespace ml::cmd
