// The translation unit that builds the precompiled standard headers the
// libraries and programs share.
int main() { return 0; }
