// Command hello greets.
package main

import "fmt"

/* the greeting */
func main() {
	defer fmt.Println("bye", 'x')
	for i := 0; i < 3; i++ {
		fmt.Println(i)
	}
}
