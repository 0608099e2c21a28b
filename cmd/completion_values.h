// Lets shell completion offer the names of the enumeration options and of
// the enumeration sections.
#pragma once

namespace ml::cmd {

// Registers, once, the resolver that knows the binder's enumeration values.
void registerEnumCompletions();

}  // namespace ml::cmd
