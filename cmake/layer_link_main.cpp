// Linked with the whole of one layer's library and only the layers it names:
// a symbol it takes from any other layer is left undefined and fails the build.
int main() { return 0; }
