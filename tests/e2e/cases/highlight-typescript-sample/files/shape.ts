// A shape and its area.
interface Shape {
  readonly sides: number;
  name?: string;
}
/* not exported */
const area = (s: Shape): number => s.sides * 2;
export type Id = string | null;
