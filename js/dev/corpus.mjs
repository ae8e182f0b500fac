// The C benchmarks' expression corpus (bench/corpus.cpp), written the same
// way from the same seed: the tests check that both give the same texts.

const MASK = (1n << 64n) - 1n;

// splitmix64, as tests/random.h has it.
class Random {
  constructor(seed) { this.state = BigInt(seed); }
  next() {
    this.state = (this.state + 0x9e3779b97f4a7c15n) & MASK;
    let z = this.state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & MASK;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & MASK;
    return z ^ (z >> 31n);
  }
  below(n) { return Number(this.next() % BigInt(n)); }
  chance(percent) { return this.below(100) < percent; }
}

const MAX_DEPTH = 5;

class TextWriter {
  constructor(random) { this.random = random; }

  write() {
    this.text = "";
    this.numbers = [];
    this.expression(0);
    return this.text;
  }

  space() { if (this.random.chance(30)) this.text += " "; }

  number() {
    const r = this.random;
    const digits = 1 + r.below(4);
    const mantissa = 1n + r.next() % 9999n;
    let written;
    switch (r.below(6)) {
      case 0: written = `${mantissa}`; break;
      case 1: case 2: written = `${mantissa % 100n}.${String(r.next() % 10000n).padStart(digits, "0")}`; break;
      case 3: {
        const exponent = r.below(13) - 6;
        written = `${mantissa % 10n}.${r.next() % 1000n}e${exponent}`;
        break;
      }
      case 4: written = `0x${mantissa.toString(16).toUpperCase()}`; break;
      default: {
        const exponent = r.below(9) - 4;
        written = `0x${(mantissa % 16n).toString(16)}.${r.below(256).toString(16)}p${exponent}`;
      }
    }
    this.numbers.push(written);
    this.text += written;
  }

  operand(depth) {
    const r = this.random;
    if (r.chance(10)) this.text += "-";
    if (depth < MAX_DEPTH && r.chance(25)) {
      this.text += "(";
      this.expression(depth + 1);
      this.text += ")";
    } else {
      this.number();
    }
  }

  expression(depth) {
    const r = this.random;
    const operands = depth === 0 ? 2 + r.below(6) : 2 + r.below(2);
    this.operand(depth);
    for (let i = 1; i < operands; ++i) {
      const op = "+-*/^"[r.below(5)];
      this.space();
      this.text += op;
      this.space();
      if (op === "^") {
        const exponent = String.fromCharCode(49 + r.below(3));  // a small exponent keeps values finite
        this.numbers.push(exponent);
        this.text += exponent;
      } else {
        this.operand(depth);
      }
    }
  }
}

// `count` texts of 5 to 80 bytes (the C benchmarks' 10,000 first), the
// numbers in them, and each text's own numbers.
export function expressionCorpus(count = 10000) {
  const writer = new TextWriter(new Random(20261222));
  const texts = [], numbers = [], numbersOf = [];
  while (texts.length < count) {
    const text = writer.write();
    if (text.length < 5 || text.length > 80) continue;
    texts.push(text);
    numbers.push(...writer.numbers);
    numbersOf.push(writer.numbers);
  }
  return { texts, numbers, numbersOf };
}
