// Prints a greeting.
public class Hello {
    /** The count, in a comment
        over two lines. */
    private static final int COUNT = 3;
    public static void main(String[] args) {
        char c = 'x';
        System.out.println("hi " + COUNT + c);
    }
}
