// Counts the words of a line.
fn count<'a>(line: &'a str) -> usize {
    let words = line.split(' ');
    words.count() /* lazily */
}
fn main() {
    let n: u32 = 0xff;
    println!("{} \"words\"", count("a b") + 7);
}
