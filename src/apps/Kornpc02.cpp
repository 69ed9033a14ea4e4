// Kornpc02: edition 2.0.
int main() {
  return 0;
}
