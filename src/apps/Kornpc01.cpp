// Kornpc01: edition 1.0.
int main() {
  return 0;
}
