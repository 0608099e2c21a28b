/*
 * Hands the process arguments to the command layer and returns its result as the exit status.
 */
#include "cmd/root.h"

int main(int argc, char** argv) { return ml::cmd::Main(argc, argv); }
