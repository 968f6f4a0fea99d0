// Linked with one floor of the core, whole, and the floors below it: every
// symbol the floor uses must come from below, so a call up to a higher floor
// fails to link here.
int main() { return 0; }
