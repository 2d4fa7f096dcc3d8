// Desktop program in the Android application's place (filled in by the host work).
int main() { return 0; }
