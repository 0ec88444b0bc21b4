function [phi0, exact, h] = perturbed_sphere (n, d)
  % [PHI0, EXACT, H] = perturbed_sphere (N, D): the perturbed sphere (D = 3)
  % or circle (D = 2) of du Chene, Min and Gibou (2008), phi0 = ((x-1)^2 +
  % (y-1)^2 (+ (z-1)^2) + 0.1) (r - 1) on [-2, 2]^D, N nodes an axis and
  % spacing H; EXACT is the signed distance r - 1.
  h = 4 / (n - 1);
  t = linspace (-2, 2, n);
  if (d == 3)
    [x, y, z] = ndgrid (t, t, t);
    far = (z - 1) .^ 2;
    r = sqrt (x .^ 2 + y .^ 2 + z .^ 2);
  else
    [x, y] = ndgrid (t, t);
    far = 0;
    r = sqrt (x .^ 2 + y .^ 2);
  end
  exact = r - 1;
  phi0 = ((x - 1) .^ 2 + (y - 1) .^ 2 + far + 0.1) .* exact;
end
